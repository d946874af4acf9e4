<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>cdcontrol::CdControl</name>
    <message>
        <source>General CD Controller</source>
        <translation>通用 CD 控制器</translation>
    </message>
    <message>
        <source>+++ actuator zone #%1 at upper bending limit +++</source>
        <translation>+++ 执行器区 #%1 达到弯曲上限 +++</translation>
    </message>
    <message>
        <source>+++ actuator zone #%1 at lower bending limit +++</source>
        <translation>+++ 执行器区 #%1 达到弯曲下限 +++</translation>
    </message>
    <message>
        <source>+++ actuator zone #%1 within bending limit +++</source>
        <translation>+++ 执行器区 #%1 在弯曲限值以内 +++</translation>
    </message>
</context>
<context>
    <name>cdcontrol::CdControlInstance</name>
    <message>
        <source>CD control setup data: number of actuator zones</source>
        <translation>CD 控制设置数据：执行器区数</translation>
    </message>
    <message>
        <source>CD control setup data: number of databoxes from QCS</source>
        <translation>CD 控制设置数据：来自 QCS 的数据箱数</translation>
    </message>
    <message>
        <source>CD control setup data: number of grade entries of grade table(s), default = 1</source>
        <translation>CD 控制设置数据：纸种表中的纸种条目数，默认 = 1</translation>
    </message>
    <message>
        <source>CD control setup data: CD contol actuator type: 0 moisture steam box, 1 moisture water spray, 2 moisture electrical IR, 3 moisture gas heating, 4 weight slice lip head box, 5 weight dilution head box, 6 caliper induction heating, 7 caliper air blow box</source>
        <translation>CD 控制设置数据：CD 控制执行器类型：0 水分 蒸汽箱，1 水分 喷水，2 水分 电红外，3 水分 燃气加热，4 定量 堰板流浆箱，5 定量 稀释水流浆箱，6 厚度 感应加热，7 厚度 吹风箱</translation>
    </message>
    <message>
        <source>CD control setup data: CD control control mode: 0 static CD control, 1 integrating CD control, 2 dynamic CD control</source>
        <translation>CD 控制设置数据：CD 控制模式：0 静态 CD 控制，1 积分 CD 控制，2 动态 CD 控制</translation>
    </message>
    <message>
        <source>CD control actual data: actuator link heart beat of all its Ethernet / serial links, increments every actuator polling there is at least some valid communication on all appropriate actuator links</source>
        <translation>CD 控制实际数据：执行器链路心跳（涵盖其全部以太网 / 串行链路），每次执行器轮询时若所有相关执行器链路上至少有部分有效通信则递增</translation>
    </message>
    <message>
        <source>CD control actual data: actuator link status OK telling there is at least some valid communication on all appropriate scanner links</source>
        <translation>CD 控制实际数据：执行器链路状态 OK，表示所有相关扫描架链路上至少有部分有效通信</translation>
    </message>
    <message>
        <source>CD control actual data: scanner link heart beat of all its Ethernet / serial links, increments every actuator polling there is at least some valid communication on all appropriate scanner links</source>
        <translation>CD 控制实际数据：扫描架链路心跳（涵盖其全部以太网 / 串行链路），每次执行器轮询时若所有相关扫描架链路上至少有部分有效通信则递增</translation>
    </message>
    <message>
        <source>CD control actual data: scanner link status OK telling there is at least some valid communication on all appropriate scanner links</source>
        <translation>CD 控制实际数据：扫描架链路状态 OK，表示所有相关扫描架链路上至少有部分有效通信</translation>
    </message>
    <message>
        <source>CD control setup data: setup items required for this plugin</source>
        <translation>CD 控制设置数据：本插件所需的设置项</translation>
    </message>
    <message>
        <source>CD control actual data: machine speed of the paper / board machine at the reel [m/min,EU]</source>
        <translation>CD 控制实际数据：纸机 / 纸板机在卷取部的车速 [m/min,EU]</translation>
    </message>
    <message>
        <source>CD control actual data: reel number given by the PPS/MIS or alike</source>
        <translation>CD 控制实际数据：由 PPS/MIS 或类似系统给出的纸卷号</translation>
    </message>
    <message>
        <source>CD control actual data: reel turnup signal, active on rising edge 0-&gt;1</source>
        <translation>CD 控制实际数据：换卷信号，上升沿 0-&gt;1 有效</translation>
    </message>
    <message>
        <source>CD control actual data: maximum number of scans of a reel to be accepted for the reel statistics</source>
        <translation>CD 控制实际数据：纸卷统计可接受的单卷最大扫描次数</translation>
    </message>
    <message>
        <source>CD control actual data: minimum number of scans of a reel to be accepted for the reel statistics</source>
        <translation>CD 控制实际数据：纸卷统计可接受的单卷最少扫描次数</translation>
    </message>
    <message>
        <source>CD control actual data: transport delay time of the paper / board machine due to transport through the machine [s]</source>
        <translation>CD 控制实际数据：纸机 / 纸板机因纸幅穿过机器而产生的传输延迟时间 [s]</translation>
    </message>
    <message>
        <source>CD control actual data: remaining delay time of the paper / board machine due to transport through the machine [s]</source>
        <translation>CD 控制实际数据：纸机 / 纸板机因纸幅穿过机器而剩余的延迟时间 [s]</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile timeout flag for indicating sheet break condition</source>
        <translation>CD 控制实际数据：扫描架曲线超时标志，用于指示断纸状态</translation>
    </message>
    <message>
        <source>CD control actual data: pressure difference between low and high consistency headers</source>
        <translation>CD 控制实际数据：低浓与高浓总管之间的压差</translation>
    </message>
    <message>
        <source>CD control actual data: measured dilution flow to low consistency header</source>
        <translation>CD 控制实际数据：进入低浓总管的稀释水实测流量</translation>
    </message>
    <message>
        <source>CD control actual data: measured / calculated flow to high consistency header or total headbox flow</source>
        <translation>CD 控制实际数据：进入高浓总管的实测 / 计算流量或流浆箱总流量</translation>
    </message>
    <message>
        <source>CD control actual data: flow ratio between low and high consistency headers</source>
        <translation>CD 控制实际数据：低浓与高浓总管之间的流量比</translation>
    </message>
    <message>
        <source>CD control actual data: actuator system (beam..) has been retracted from web and thus not in operation anymore</source>
        <translation>CD 控制实际数据：执行器系统（横梁..）已从纸幅退回，因此不再工作</translation>
    </message>
    <message>
        <source>CD control actual data: actuator breaker tripped, this applies mainly to air blow boxes and infrared heaters</source>
        <translation>CD 控制实际数据：执行器断路器跳闸，主要适用于吹风箱和红外加热器</translation>
    </message>
    <message>
        <source>CD control actual data: sum of all actuator responses across the web, all actuators moving by the same amount to the same direction</source>
        <translation>CD 控制实际数据：沿纸幅横向所有执行器响应之和，所有执行器以相同幅度向同一方向移动</translation>
    </message>
    <message>
        <source>CD control actual data: difference of all actuator responses across the web, all actuators moving by the same amount to the opposite directions</source>
        <translation>CD 控制实际数据：沿纸幅横向所有执行器响应之差，所有执行器以相同幅度向相反方向移动</translation>
    </message>
    <message>
        <source>CD control actual data: statistics information of the actuator response array</source>
        <translation>CD 控制实际数据：执行器响应数组的统计信息</translation>
    </message>
    <message>
        <source>CD control actual data: array holding the actuator response function</source>
        <translation>CD 控制实际数据：存放执行器响应函数的数组</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of the relative shrinkage profile across the web [%]</source>
        <translation>CD 控制实际数据：沿纸幅横向相对收缩曲线的统计信息 [%]</translation>
    </message>
    <message>
        <source>CD control actual data: relative shrinkage profile across the web [%]</source>
        <translation>CD 控制实际数据：沿纸幅横向的相对收缩曲线 [%]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator setpoint array holding the real setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 控制实际数据：执行器设定值数组的统计信息，该数组存放沿纸幅横向所有 CD 执行器区的实际设定位置 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator setpoint array holding the real setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 控制实际数据：执行器设定值数组，存放沿纸幅横向所有 CD 执行器区的实际设定位置 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator setpoint array holding the setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 控制实际数据：执行器设定值数组的统计信息，该数组存放沿纸幅横向所有 CD 执行器区的设定位置 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator setpoint array holding the setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 控制实际数据：执行器设定值数组，存放沿纸幅横向所有 CD 执行器区的设定位置 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator feedback array holding the real feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 控制实际数据：执行器反馈数组的统计信息，该数组存放沿纸幅横向所有 CD 执行器区的实际反馈位置 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator feedback array holding the real feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 控制实际数据：执行器反馈数组，存放沿纸幅横向所有 CD 执行器区的实际反馈位置 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator feedback array holding the feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 控制实际数据：执行器反馈数组的统计信息，该数组存放沿纸幅横向所有 CD 执行器区的反馈位置 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator feedback array holding the feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 控制实际数据：执行器反馈数组，存放沿纸幅横向所有 CD 执行器区的反馈位置 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator feedback history holding the history of feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 控制实际数据：执行器反馈历史，存放沿纸幅横向所有 CD 执行器区的反馈位置历史 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator array holding the calculated slice lip geometry based on the positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 控制实际数据：执行器数组，存放根据沿纸幅横向所有 CD 执行器区位置计算出的堰板几何形状 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator array holding the calculated slice lip bending based on the positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 控制实际数据：执行器数组，存放根据沿纸幅横向所有 CD 执行器区位置计算出的堰板弯曲量 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: values for actuator zone in local mode array, true = local, false = any other mode</source>
        <translation>CD 控制实际数据：执行器区就地模式数组的值，true = 就地，false = 其他任何模式</translation>
    </message>
    <message>
        <source>CD control actual data: values of actuator zone status array, bit0 = zone disabled, bit1 = zone failure, bit2 = positioning error, bit3 = spare error, bit4/5 = upper/lower actuator limit, bit6/7 = upper/lower control limit, bit8/9 = upper/lower bend limit</source>
        <translation>CD 控制实际数据：执行器区状态数组的值，bit0 = 区已禁用，bit1 = 区故障，bit2 = 定位错误，bit3 = 备用错误，bit4/5 = 执行器上限/下限，bit6/7 = 控制上限/下限，bit8/9 = 弯曲上限/下限</translation>
    </message>
    <message>
        <source>CD control actual data: values of real actuator zone status array, 0 = zone OK, bit1 = zone FAILED, bit2 = zone POSERROR</source>
        <translation>CD 控制实际数据：执行器区实际状态数组的值，0 = 区 OK，bit1 = 区 FAILED，bit2 = 区 POSERROR</translation>
    </message>
    <message>
        <source>CD control actual data: history of actuator zone status array, bit0 = zone disabled, bit1 = zone failure, bit2 = positioning error, bit3 = spare error, bit4/5 = upper/lower actuator limit, bit6/7 = upper/lower control limit, bit8/9 = upper/lower bend limit</source>
        <translation>CD 控制实际数据：执行器区状态数组的历史，bit0 = 区已禁用，bit1 = 区故障，bit2 = 定位错误，bit3 = 备用错误，bit4/5 = 执行器上限/下限，bit6/7 = 控制上限/下限，bit8/9 = 弯曲上限/下限</translation>
    </message>
    <message>
        <source>CD control actual data: history of actuator zone mode array, 0 = auto, 1 = remote, 2 = manual, 3 = local</source>
        <translation>CD 控制实际数据：执行器区模式数组的历史，0 = 自动，1 = 远程，2 = 手动，3 = 就地</translation>
    </message>
    <message>
        <source>CD control setup data: texts to describe each of the stored actuator setpoint arrays, will be displayed to describe the selected stored actuator setpoint array</source>
        <translation>CD 控制设置数据：描述每个已存储执行器设定值数组的文本，显示为所选已存储执行器设定值数组的说明</translation>
    </message>
    <message>
        <source>CD control setup data: index into mapped target profile array, for addressing one out of many target profiles</source>
        <translation>CD 控制设置数据：映射目标曲线数组的索引，用于从多条目标曲线中选取一条</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of stored actuator setpoint array holding the stored actuator setpoints used for backup / recovery</source>
        <translation>CD 控制实际数据：已存储执行器设定值数组的统计信息，该数组存放用于备份 / 恢复的执行器设定值</translation>
    </message>
    <message>
        <source>CD control actual data: stored actuator setpoint array holding the stored actuator setpoints used for backup / recovery</source>
        <translation>CD 控制实际数据：已存储执行器设定值数组，存放用于备份 / 恢复的执行器设定值</translation>
    </message>
    <message>
        <source>CD control actual data: load setpoints from selected stored actuator setpoint array</source>
        <translation>CD 控制实际数据：从所选已存储执行器设定值数组载入设定值</translation>
    </message>
    <message>
        <source>CD control actual data: save setpoints to selected stored actuator setpoint array</source>
        <translation>CD 控制实际数据：将设定值保存到所选已存储执行器设定值数组</translation>
    </message>
    <message>
        <source>CD control actual data: scanner position telling where the scanner is actually scanning</source>
        <translation>CD 控制实际数据：扫描架位置，表示扫描架当前的扫描位置</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile raw array holding the raw scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD 控制实际数据：扫描架原始曲线数组，存放相关传感器沿纸幅横向的原始扫描测量值</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile raw flags holding the information about validity of individual databoxes of the appropriate sensor across the web, 0 = valid</source>
        <translation>CD 控制实际数据：扫描架原始曲线标志，存放相关传感器沿纸幅横向各数据箱的有效性信息，0 = 有效</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile validity information telling the scanner (raw) profile data is valid and usable</source>
        <translation>CD 控制实际数据：扫描架曲线有效性信息，表示扫描架（原始）曲线数据有效且可用</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile #2 raw array holding the raw scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD 控制实际数据：扫描架曲线 #2 原始数组，存放相关传感器沿纸幅横向的原始扫描测量值</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile #2 raw flags holding the information about validity of individual databoxes of the appropriate sensor across the web, 0 = valid</source>
        <translation>CD 控制实际数据：扫描架曲线 #2 原始标志，存放相关传感器沿纸幅横向各数据箱的有效性信息，0 = 有效</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile #2 validity information telling the scanner (raw) profile data is valid and usable</source>
        <translation>CD 控制实际数据：扫描架曲线 #2 有效性信息，表示扫描架（原始）曲线数据有效且可用</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of scanner profile array holding the scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD 控制实际数据：扫描架曲线数组的统计信息，该数组存放相关传感器沿纸幅横向的扫描测量值</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile array holding the scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD 控制实际数据：扫描架曲线数组，存放相关传感器沿纸幅横向的扫描测量值</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile history holding the history of scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD 控制实际数据：扫描架曲线历史，存放相关传感器沿纸幅横向的扫描测量值历史</translation>
    </message>
    <message>
        <source>CD control actual data: adjusted scanner profile array holding the scanner measurement values minus the target profile of the appropriate sensor across the web</source>
        <translation>CD 控制实际数据：调整后的扫描架曲线数组，存放相关传感器沿纸幅横向的扫描测量值减去目标曲线后的值</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile 2D statistics of the scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD 控制实际数据：扫描架曲线二维统计，基于相关传感器沿纸幅横向的扫描测量值</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile 2D statistics history of the scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD 控制实际数据：扫描架曲线二维统计历史，基于相关传感器沿纸幅横向的扫描测量值</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of filtered profile array holding the filtered values of the appropriate sensor across the web</source>
        <translation>CD 控制实际数据：滤波曲线数组的统计信息，该数组存放相关传感器沿纸幅横向的滤波值</translation>
    </message>
    <message>
        <source>CD control actual data: filtered profile array holding the filtered values of the appropriate sensor across the web</source>
        <translation>CD 控制实际数据：滤波曲线数组，存放相关传感器沿纸幅横向的滤波值</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of mapped profile array holding the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD 控制实际数据：映射曲线数组的统计信息，该数组存放相关传感器沿纸幅横向的映射（及滤波..）值</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile array holding the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD 控制实际数据：映射曲线数组，存放相关传感器沿纸幅横向的映射（及滤波..）值</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile history holding the history of the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD 控制实际数据：映射曲线历史，存放相关传感器沿纸幅横向的映射（及滤波..）值历史</translation>
    </message>
    <message>
        <source>CD control actual data: adjusted mapped profile array holding the mapped (and filtered..) values minus the target profile of the appropriate sensor across the web</source>
        <translation>CD 控制实际数据：调整后的映射曲线数组，存放相关传感器沿纸幅横向的映射（及滤波..）值减去目标曲线后的值</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile 2D statistics of the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD 控制实际数据：映射曲线二维统计，基于相关传感器沿纸幅横向的映射（及滤波..）值</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile 2D statistics history of the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD 控制实际数据：映射曲线二维统计历史，基于相关传感器沿纸幅横向的映射（及滤波..）值</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of mapped error profile array holding the mapped (and filtered..) values of the error profile used for CD controls</source>
        <translation>CD 控制实际数据：映射误差曲线数组的统计信息，该数组存放 CD 控制所用误差曲线的映射（及滤波..）值</translation>
    </message>
    <message>
        <source>CD control actual data: mapped error profile array holding the mapped (and filtered..) values of the error profile used for CD controls</source>
        <translation>CD 控制实际数据：映射误差曲线数组，存放 CD 控制所用误差曲线的映射（及滤波..）值</translation>
    </message>
    <message>
        <source>CD control setup data: texts to describe each of the mapped target profiles, will be displayed to describe the selected target profile</source>
        <translation>CD 控制设置数据：描述每条映射目标曲线的文本，显示为所选目标曲线的说明</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of mapped target profile array holding the mapped target profile used for CD controls</source>
        <translation>CD 控制实际数据：映射目标曲线数组的统计信息，该数组存放 CD 控制所用的映射目标曲线</translation>
    </message>
    <message>
        <source>CD control actual data: mapped target profile array holding the mapped target profile used for CD controls</source>
        <translation>CD 控制实际数据：映射目标曲线数组，存放 CD 控制所用的映射目标曲线</translation>
    </message>
    <message>
        <source>CD control actual data: clear mapped target profile array, e.g. reset all its actual data to 0</source>
        <translation>CD 控制实际数据：清除映射目标曲线数组，即将其全部当前数据复位为 0</translation>
    </message>
    <message>
        <source>CD control actual data: sample mapped target profile array, e.g. take a snapshot of the actual mapped profile and take it for the new target</source>
        <translation>CD 控制实际数据：采样映射目标曲线数组，即对当前映射曲线拍快照并将其作为新目标</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control target profile array holding the target profile used for CD controls</source>
        <translation>CD 控制实际数据：CD 控制目标曲线数组的统计信息，该数组存放 CD 控制所用的目标曲线</translation>
    </message>
    <message>
        <source>CD control actual data: CD control target profile array holding the target profile used for CD controls</source>
        <translation>CD 控制实际数据：CD 控制目标曲线数组，存放 CD 控制所用的目标曲线</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control error profile array holding the actual error profile before the current control action</source>
        <translation>CD 控制实际数据：CD 控制误差曲线数组的统计信息，该数组存放本次控制动作之前的实际误差曲线</translation>
    </message>
    <message>
        <source>CD control actual data: CD control error profile array holding the actual error profile before the current control action</source>
        <translation>CD 控制实际数据：CD 控制误差曲线数组，存放本次控制动作之前的实际误差曲线</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control position delta array holding the actuator position changes due to the current control action</source>
        <translation>CD 控制实际数据：CD 控制位置增量数组的统计信息，该数组存放本次控制动作引起的执行器位置变化</translation>
    </message>
    <message>
        <source>CD control actual data: CD control position delta array holding the actuator position changes due to the current control action</source>
        <translation>CD 控制实际数据：CD 控制位置增量数组，存放本次控制动作引起的执行器位置变化</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control remaining error array holding the error profile which is expected to remain after the current control action</source>
        <translation>CD 控制实际数据：CD 控制剩余误差数组的统计信息，该数组存放本次控制动作后预计残留的误差曲线</translation>
    </message>
    <message>
        <source>CD control actual data: CD control remaining error array holding the error profile which is expected to remain after the current control action</source>
        <translation>CD 控制实际数据：CD 控制剩余误差数组，存放本次控制动作后预计残留的误差曲线</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control model delta array holding the expected sensor changes due to the current control action</source>
        <translation>CD 控制实际数据：CD 控制模型增量数组的统计信息，该数组存放本次控制动作预计引起的传感器变化</translation>
    </message>
    <message>
        <source>CD control actual data: CD control model delta array holding the expected sensor changes due to the current control action</source>
        <translation>CD 控制实际数据：CD 控制模型增量数组，存放本次控制动作预计引起的传感器变化</translation>
    </message>
    <message>
        <source>CD control actual data: CD control model delta filtered array holding the expected filtered sensor changes due to the current control action</source>
        <translation>CD 控制实际数据：CD 控制模型增量滤波数组，存放本次控制动作预计引起的滤波后传感器变化</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control sensor delta array holding the actual sensor changes due to the current control action</source>
        <translation>CD 控制实际数据：CD 控制传感器增量数组的统计信息，该数组存放本次控制动作引起的实际传感器变化</translation>
    </message>
    <message>
        <source>CD control actual data: CD control sensor delta array holding the actual sensor changes due to the current control action</source>
        <translation>CD 控制实际数据：CD 控制传感器增量数组，存放本次控制动作引起的实际传感器变化</translation>
    </message>
    <message>
        <source>CD control actual data: CD control sensor delta filtered array holding the actual filtered sensor changes due to the current control action</source>
        <translation>CD 控制实际数据：CD 控制传感器增量滤波数组，存放本次控制动作引起的滤波后实际传感器变化</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation weight array holding the actual weighting profile of the filtered model and sensor delta arrays</source>
        <translation>CD 控制实际数据：CD 控制相关权重数组，存放滤波后模型增量与传感器增量数组的当前加权曲线</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient array holding the correlation coefficients for sensor and model data cross correlation</source>
        <translation>CD 控制实际数据：CD 控制相关系数数组，存放传感器数据与模型数据互相关的相关系数</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation clear all correlation coefficient calculation trends</source>
        <translation>CD 控制实际数据：CD 控制相关：清除所有相关系数计算趋势</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation calculation time stamp holding the trend axis for the correlation coefficient being identified</source>
        <translation>CD 控制实际数据：CD 控制相关计算时间戳，存放正在辨识的相关系数的趋势轴</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the correlation coefficient being identified</source>
        <translation>CD 控制实际数据：CD 控制相关系数计算结果，存放正在辨识的相关系数的趋势</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the lower raw databox being identified</source>
        <translation>CD 控制实际数据：CD 控制相关系数计算结果，存放正在辨识的下侧原始数据箱的趋势</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the lower filtered databox being identified</source>
        <translation>CD 控制实际数据：CD 控制相关系数计算结果，存放正在辨识的下侧滤波数据箱的趋势</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the upper raw databox being identified</source>
        <translation>CD 控制实际数据：CD 控制相关系数计算结果，存放正在辨识的上侧原始数据箱的趋势</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the upper filtered databox being identified</source>
        <translation>CD 控制实际数据：CD 控制相关系数计算结果，存放正在辨识的上侧滤波数据箱的趋势</translation>
    </message>
    <message>
        <source>CD control actual data: value of the CD control counter, normally counting down and then relaoding to the advised filter depth</source>
        <translation>CD 控制实际数据：CD 控制计数器的值，通常递减计数，然后重新装载为建议的滤波深度</translation>
    </message>
    <message>
        <source>CD control actual data: value of the CD control adaptive gain telling how much actuators position change will be caused by a sensor value change</source>
        <translation>CD 控制实际数据：CD 控制自适应增益的值，表示传感器值变化会引起多大的执行器位置变化</translation>
    </message>
    <message>
        <source>CD control actual data: Impact feedbacks holding the position feedbacks of all CD actuator zones across the web [%,EU]</source>
        <translation>CD 控制实际数据：Impact 反馈，存放沿纸幅横向所有 CD 执行器区的位置反馈 [%,EU]</translation>
    </message>
    <message>
        <source>CD control actual data: Impact setpoints holding the position setpoints of all CD actuator zones across the web [%,EU]</source>
        <translation>CD 控制实际数据：Impact 设定值，存放沿纸幅横向所有 CD 执行器区的位置设定值 [%,EU]</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone modes of all CD actuator zones across the web, 0 = false = AUTO, 1 = true = MANUAL</source>
        <translation>CD 控制实际数据：沿纸幅横向所有 CD 执行器区的 Impact 区模式，0 = false = AUTO，1 = true = MANUAL</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone status of all CD actuator zones across the web, 0 = false = OK, 1 = true = FAILED</source>
        <translation>CD 控制实际数据：沿纸幅横向所有 CD 执行器区的 Impact 区状态，0 = false = OK，1 = true = FAILED</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone open circuit of all CD actuator zones across the web, 0 = false = OK, 1 = true = OPEN CIRCUIT</source>
        <translation>CD 控制实际数据：沿纸幅横向所有 CD 执行器区的 Impact 区断路，0 = false = OK，1 = true = OPEN CIRCUIT</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone short circuit of all CD actuator zones across the web, 0 = false = OK, 1 = true = SHORT CIRCUIT</source>
        <translation>CD 控制实际数据：沿纸幅横向所有 CD 执行器区的 Impact 区短路，0 = false = OK，1 = true = SHORT CIRCUIT</translation>
    </message>
    <message>
        <source>CD control setup data: verbose level for debug messages: 0 quiet, 1 normal, 2 extensive</source>
        <translation>CD 控制设置数据：调试信息的详细程度：0 静默，1 普通，2 详细</translation>
    </message>
    <message>
        <source>CD control setup data: name of this Tarn product</source>
        <translation>CD 控制设置数据：本 Tarn 产品的名称</translation>
    </message>
    <message>
        <source>CD control setup data: name of this customer specific installation</source>
        <translation>CD 控制设置数据：本客户专用装置的名称</translation>
    </message>
    <message>
        <source>CD control setup data: length of web from actuator to scanner [m,EU]</source>
        <translation>CD 控制设置数据：从执行器到扫描架的纸幅长度 [m,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: flow ratio calculation mode, 0 = pressure diff., 1 = flow ratio LC / HC, 2 = flow ratio LC / HEADBOX, 3 = flow ratio %</source>
        <translation>CD 控制设置数据：流量比计算模式，0 = 压差，1 = 流量比 LC / HC，2 = 流量比 LC / HEADBOX，3 = 流量比 %</translation>
    </message>
    <message>
        <source>CD control setup data: flow ratio reference automatically holding the flow ratio when relative gain got set</source>
        <translation>CD 控制设置数据：流量比参考值，自动保存设定相对增益时的流量比</translation>
    </message>
    <message>
        <source>CD control setup data: low side zone used for a bump test</source>
        <translation>CD 控制设置数据：阶跃测试所用的下侧区</translation>
    </message>
    <message>
        <source>CD control setup data: high side zone used for a bump test</source>
        <translation>CD 控制设置数据：阶跃测试所用的上侧区</translation>
    </message>
    <message>
        <source>CD control setup data: low side response databox of a bump test</source>
        <translation>CD 控制设置数据：阶跃测试的下侧响应数据箱</translation>
    </message>
    <message>
        <source>CD control setup data: high side response databox of a bump test</source>
        <translation>CD 控制设置数据：阶跃测试的上侧响应数据箱</translation>
    </message>
    <message>
        <source>CD control setup data: actuator relative gain = actuator zone change related to profile change, both given in appropriate engineering units</source>
        <translation>CD 控制设置数据：执行器相对增益 = 执行器区变化量与曲线变化量之比，两者均采用相应的工程单位</translation>
    </message>
    <message>
        <source>CD control setup data: actuator gain reference automatically holding the profile average when relative gain got set</source>
        <translation>CD 控制设置数据：执行器增益参考值，自动保存设定相对增益时的曲线平均值</translation>
    </message>
    <message>
        <source>CD control setup data: relative width of actuator zone response, e.g. if the width of one actuator zone is 4&quot;, and the total width of the response on the web is 12&quot;, then the response width will be 3.0</source>
        <translation>CD 控制设置数据：执行器区响应的相对宽度，例如一个执行器区宽 4&quot;，而纸幅上响应的总宽度为 12&quot;，则响应宽度为 3.0</translation>
    </message>
    <message>
        <source>CD control setup data: mode for actuator zone response curve generation, mode = 0 uses a cosine function, mode = 1 uses a specially tailored polynome function</source>
        <translation>CD 控制设置数据：执行器区响应曲线生成模式，mode = 0 使用余弦函数，mode = 1 使用专门定制的多项式函数</translation>
    </message>
    <message>
        <source>CD control setup data: physical width of an actuator zone [mm,EU]</source>
        <translation>CD 控制设置数据：执行器区的物理宽度 [mm,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: physical width of a single databox [mm,EU]</source>
        <translation>CD 控制设置数据：单个数据箱的物理宽度 [mm,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: width of an edge actuator zone relative to a normal actuator zone [%]</source>
        <translation>CD 控制设置数据：边缘执行器区相对于普通执行器区的宽度 [%]</translation>
    </message>
    <message>
        <source>CD control setup data: number of edge actuator zones per side with different width</source>
        <translation>CD 控制设置数据：每侧宽度不同的边缘执行器区数</translation>
    </message>
    <message>
        <source>CD control setup data: order of polynome for smoothing the shrinkage</source>
        <translation>CD 控制设置数据：用于平滑收缩的多项式阶数</translation>
    </message>
    <message>
        <source>CD control setup data: relative shrinkage at the edges of the web</source>
        <translation>CD 控制设置数据：纸幅边缘的相对收缩</translation>
    </message>
    <message>
        <source>CD control setup data: number of grade models of model prameter tables, default = 1</source>
        <translation>CD 控制设置数据：模型参数表中的纸种模型数，默认 = 1</translation>
    </message>
    <message>
        <source>CD control setup data: grade code table keeping the grade codes of all possible grades</source>
        <translation>CD 控制设置数据：纸种代码表，存放所有可能纸种的纸种代码</translation>
    </message>
    <message>
        <source>CD control setup data: grade enable models table telling which of the models are enabled</source>
        <translation>CD 控制设置数据：纸种模型启用表，表示哪些模型已启用</translation>
    </message>
    <message>
        <source>CD control setup data: grade general (index) table holding the indices to the general models for all possible grades</source>
        <translation>CD 控制设置数据：纸种通用（索引）表，存放所有可能纸种对应通用模型的索引</translation>
    </message>
    <message>
        <source>CD control setup data: grade response (index) table holding the indices to the response models for all possible grades</source>
        <translation>CD 控制设置数据：纸种响应（索引）表，存放所有可能纸种对应响应模型的索引</translation>
    </message>
    <message>
        <source>CD control setup data: grade mapping (index) table holding the indices to the mapping models for all possible grades</source>
        <translation>CD 控制设置数据：纸种映射（索引）表，存放所有可能纸种对应映射模型的索引</translation>
    </message>
    <message>
        <source>CD control setup data: grade general model table holding the parameters of all general models</source>
        <translation>CD 控制设置数据：纸种通用模型表，存放所有通用模型的参数</translation>
    </message>
    <message>
        <source>CD control setup data: grade response model table holding the parameters of all response models</source>
        <translation>CD 控制设置数据：纸种响应模型表，存放所有响应模型的参数</translation>
    </message>
    <message>
        <source>CD control setup data: grade mapping model table holding the parameters of all mapping models</source>
        <translation>CD 控制设置数据：纸种映射模型表，存放所有映射模型的参数</translation>
    </message>
    <message>
        <source>CD control setup data: grade general index holding the current index to the general model table</source>
        <translation>CD 控制设置数据：纸种通用索引，存放指向通用模型表的当前索引</translation>
    </message>
    <message>
        <source>CD control setup data: grade response index holding the current index to the response model table</source>
        <translation>CD 控制设置数据：纸种响应索引，存放指向响应模型表的当前索引</translation>
    </message>
    <message>
        <source>CD control setup data: grade mapping index holding the current index to the mapping model table</source>
        <translation>CD 控制设置数据：纸种映射索引，存放指向映射模型表的当前索引</translation>
    </message>
    <message>
        <source>CD control setup data: grade current index into grade table(s), default = 0</source>
        <translation>CD 控制设置数据：纸种表中的当前纸种索引，默认 = 0</translation>
    </message>
    <message>
        <source>CD control setup data: grade current code to automatically select an index of the grade table(s)</source>
        <translation>CD 控制设置数据：当前纸种代码，用于自动选择纸种表的索引</translation>
    </message>
    <message>
        <source>CD control setup data: scanner profile timeout for sheet break detection, 0 disables [s]</source>
        <translation>CD 控制设置数据：用于断纸检测的扫描架曲线超时，0 表示禁用 [s]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum scanner profile average and individual profile values [EU]</source>
        <translation>CD 控制设置数据：扫描架曲线平均值及各点值的上限 [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum scanner profile average and individual profile values [EU]</source>
        <translation>CD 控制设置数据：扫描架曲线平均值及各点值的下限 [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum acceptable relative 2-sigma value for scanner profile [%]</source>
        <translation>CD 控制设置数据：扫描架曲线可接受的最大相对 2-sigma 值 [%]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum acceptable width of scanner profile in percent of total [%]</source>
        <translation>CD 控制设置数据：扫描架曲线可接受的最小宽度，占总宽度的百分比 [%]</translation>
    </message>
    <message>
        <source>CD control setup data: edge limit for automatic detection of scanner edges out of the raw data</source>
        <translation>CD 控制设置数据：从原始数据中自动检测扫描架边缘的边缘限值</translation>
    </message>
    <message>
        <source>CD control setup data: reverse orientation of scanner profile</source>
        <translation>CD 控制设置数据：反转扫描架曲线方向</translation>
    </message>
    <message>
        <source>CD control setup data: mixing with continuous weighting of scanner profile #1 and #2, 0 means all #1, 1 means all #2</source>
        <translation>CD 控制设置数据：以连续权重混合扫描架曲线 #1 和 #2，0 表示全部为 #1，1 表示全部为 #2</translation>
    </message>
    <message>
        <source>CD control setup data: profile average value for scanner simulation [EU]</source>
        <translation>CD 控制设置数据：扫描架仿真的曲线平均值 [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: number of edge databoxes forced to zero for scanner simulation profile</source>
        <translation>CD 控制设置数据：扫描架仿真曲线中强制为零的边缘数据箱数</translation>
    </message>
    <message>
        <source>CD control setup data: random noise value for scanner simulation [EU]</source>
        <translation>CD 控制设置数据：扫描架仿真的随机噪声值 [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: random walk value for scanner simulation [EU]</source>
        <translation>CD 控制设置数据：扫描架仿真的随机游走值 [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: random bump value for scanner simulation [EU]</source>
        <translation>CD 控制设置数据：扫描架仿真的随机阶跃值 [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: lower side response databox offset for the simulation model</source>
        <translation>CD 控制设置数据：仿真模型的下侧响应数据箱偏移</translation>
    </message>
    <message>
        <source>CD control setup data: upper side response databox offset for the simulation model</source>
        <translation>CD 控制设置数据：仿真模型的上侧响应数据箱偏移</translation>
    </message>
    <message>
        <source>CD control setup data: scanner simulation cycle time for test of cdcontrol [sec + fraction], 0 disables simulation</source>
        <translation>CD 控制设置数据：用于测试 cdcontrol 的扫描架仿真周期 [秒 + 小数]，0 表示禁用仿真</translation>
    </message>
    <message>
        <source>CD control setup data: initialization of CD control simulation scanner profiles and actuator positions</source>
        <translation>CD 控制设置数据：初始化 CD 控制仿真的扫描架曲线和执行器位置</translation>
    </message>
    <message>
        <source>CD control setup data: mapping of the actuator zones to the QCS databoxes</source>
        <translation>CD 控制设置数据：执行器区到 QCS 数据箱的映射</translation>
    </message>
    <message>
        <source>CD control setup data: calculation of the CD control mapping, triggered by changing the value from 0 to 1, typically accomplished by pressing a push button</source>
        <translation>CD 控制设置数据：计算 CD 控制映射，将值从 0 改为 1 时触发，通常通过按下按钮完成</translation>
    </message>
    <message>
        <source>CD control setup data: maximum actuator position [%,EU]</source>
        <translation>CD 控制设置数据：执行器最大位置 [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum actuator position [%,EU]</source>
        <translation>CD 控制设置数据：执行器最小位置 [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum position for all actuators if CD control is active [%,EU]</source>
        <translation>CD 控制设置数据：CD 控制激活时所有执行器的最大位置 [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum position for all actuators if CD control is active [%,EU]</source>
        <translation>CD 控制设置数据：CD 控制激活时所有执行器的最小位置 [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: average position for all actuators if CD control is active [%,EU]</source>
        <translation>CD 控制设置数据：CD 控制激活时所有执行器的平均位置 [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: deadband for actuator positioning [%,EU]</source>
        <translation>CD 控制设置数据：执行器定位死区 [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum position difference between adjacent actuator zones [%,EU], 0 disables this feature (default)</source>
        <translation>CD 控制设置数据：相邻执行器区之间的最大位置差 [%,EU]，0 表示禁用此功能（默认）</translation>
    </message>
    <message>
        <source>CD control setup data: maximum bending of slice lip at any actuator zone [%,EU], 0 disables this feature (default)</source>
        <translation>CD 控制设置数据：任一执行器区处堰板的最大弯曲量 [%,EU]，0 表示禁用此功能（默认）</translation>
    </message>
    <message>
        <source>CD control setup data: maximum position stepping of any actuator zone [%,EU], 0 disables this feature (default)</source>
        <translation>CD 控制设置数据：任一执行器区的最大位置步长 [%,EU]，0 表示禁用此功能（默认）</translation>
    </message>
    <message>
        <source>CD control setup data: operation mode of offsheet actuator zones, 0 = move to minimum position, 1 = no positioning movement, 2 = exactly to last neighbor, 3 = parallel to last neighbor</source>
        <translation>CD 控制设置数据：纸幅外执行器区的运行模式，0 = 移至最小位置，1 = 不做定位移动，2 = 与最后一个相邻区完全相同，3 = 与最后一个相邻区平行</translation>
    </message>
    <message>
        <source>CD control setup data: acceleration mode of the actuator for slow thermal systems, 0 (false) disables, 1 (true) enables</source>
        <translation>CD 控制设置数据：用于慢速热力系统的执行器加速模式，0（false）禁用，1（true）启用</translation>
    </message>
    <message>
        <source>CD control setup data: flag for no real feedbacks available from actuator system, 0 (false) real feedbacks, 1 (true) no real feedbacks</source>
        <translation>CD 控制设置数据：执行器系统无实际反馈的标志，0（false）有实际反馈，1（true）无实际反馈</translation>
    </message>
    <message>
        <source>CD control setup data: flag for no real status available from actuator system, 0 (false) real status, 1 (true) no real status</source>
        <translation>CD 控制设置数据：执行器系统无实际状态的标志，0（false）有实际状态，1（true）无实际状态</translation>
    </message>
    <message>
        <source>CD control setup data: flag for waiting for all actuator zones to be positioned before allowing CD controls to continue, 0 disable, 1 enable</source>
        <translation>CD 控制设置数据：在允许 CD 控制继续之前等待所有执行器区定位完成的标志，0 禁用，1 启用</translation>
    </message>
    <message>
        <source>CD control setup data: time constant of actuators [sec], below 100 sec. it&apos;ll be modelled as linear movement and interpreted as units / sec., above with PT1 behavior with this time constant</source>
        <translation>CD 控制设置数据：执行器时间常数 [秒]，低于 100 秒时按线性运动建模并解释为单位 / 秒，高于时按具有此时间常数的 PT1 特性建模</translation>
    </message>
    <message>
        <source>CD control setup data: cycle time of the underlying actuator system hardware [sec], 0 disabled the calculation / simulation of the actuators</source>
        <translation>CD 控制设置数据：底层执行器系统硬件的周期 [秒]，0 表示禁用执行器的计算 / 仿真</translation>
    </message>
    <message>
        <source>CD control setup data: number of steps for the full range of an actuator, e.g. 101 at an resolution of 1% (0 disables)</source>
        <translation>CD 控制设置数据：执行器全行程的步数，例如分辨率为 1% 时为 101（0 表示禁用）</translation>
    </message>
    <message>
        <source>CD control setup data: value for actuator global mode, 0 = auto, 1 = remote, 2 = manual, 3 = local</source>
        <translation>CD 控制设置数据：执行器全局模式的值，0 = 自动，1 = 远程，2 = 手动，3 = 就地</translation>
    </message>
    <message>
        <source>CD control setup data: values for actuator zone mode array, 0 = auto, 1 = remote, 2 = manual, 3 = local</source>
        <translation>CD 控制设置数据：执行器区模式数组的值，0 = 自动，1 = 远程，2 = 手动，3 = 就地</translation>
    </message>
    <message>
        <source>CD control setup data: scanner profile mode for CD control, 0 = plain profiles mode, 1 = moisture profile mode</source>
        <translation>CD 控制设置数据：CD 控制的扫描架曲线模式，0 = 普通曲线模式，1 = 水分曲线模式</translation>
    </message>
    <message>
        <source>CD control setup data: position optimization mode for CD control, 0 = none, 1 = average, 2 = minimize, 3 = maximize</source>
        <translation>CD 控制设置数据：CD 控制的位置优化模式，0 = 无，1 = 平均，2 = 最小化，3 = 最大化</translation>
    </message>
    <message>
        <source>CD control setup data: position optimization controls in [%], 0[%] = absolute optimization mode .. 100[%] = relative optimization mode</source>
        <translation>CD 控制设置数据：位置优化控制 [%]，0[%] = 绝对优化模式 .. 100[%] = 相对优化模式</translation>
    </message>
    <message>
        <source>CD control setup data: smoothing factor for actuator position optimization</source>
        <translation>CD 控制设置数据：执行器位置优化的平滑系数</translation>
    </message>
    <message>
        <source>CD control setup data: splitting factor for position optimization with frequency splitting</source>
        <translation>CD 控制设置数据：带频率分割的位置优化所用分割系数</translation>
    </message>
    <message>
        <source>CD control setup data: table with frequencies / wavelengths to calculate frequency splitting between different actuator systems, for example with 2 moisture CD controls</source>
        <translation>CD 控制设置数据：用于计算不同执行器系统之间频率分割的频率 / 波长表，例如有 2 套水分 CD 控制时</translation>
    </message>
    <message>
        <source>CD control setup data: parameter to configure filtering behavior for the filtered profile, &lt; 1 makes it an exponential filter with exactly that filter factor, e.g. 0.2 means 20% of the latest profile, and 80% history. Integer values above 1 will configure it as floating average filtering, with this giving the filter depth</source>
        <translation>CD 控制设置数据：配置滤波曲线滤波方式的参数，&lt; 1 时为恰好采用该滤波系数的指数滤波器，例如 0.2 表示最新曲线占 20%、历史占 80%。大于 1 的整数值则配置为滑动平均滤波，该值即滤波深度</translation>
    </message>
    <message>
        <source>CD control setup data: adaption parameter to configure filtering behavior for the filtered profile, if &lt; 1 and &lt; filtered profile parameter exponential filtering will be adapted between those 2 values, else if &gt; filtered profile parameter adaption of filter depth of the averaging filter will take place between those 2 values</source>
        <translation>CD 控制设置数据：配置滤波曲线滤波方式的自适应参数，若 &lt; 1 且 &lt; 滤波曲线参数，则指数滤波在这 2 个值之间自适应；否则若 &gt; 滤波曲线参数，则平均滤波器的滤波深度在这 2 个值之间自适应</translation>
    </message>
    <message>
        <source>CD control setup data: relative 2-sigma limit to configure automatic switching of filtering depth for the filtered profile, a relative 2-sigma below the limit will increment the filter depth in steps of 2 up to the adaption parameter value, a 2-sigma above the limit will reset the filter depth to the default (4)</source>
        <translation>CD 控制设置数据：用于配置滤波曲线滤波深度自动切换的相对 2-sigma 限值，相对 2-sigma 低于限值时滤波深度以 2 为步长递增至自适应参数值，高于限值时滤波深度复位为默认值（4）</translation>
    </message>
    <message>
        <source>CD control setup data: CD control sensor delta filter parameter (nbr. zones) for filtering the actual sensor changes due to the current control action</source>
        <translation>CD 控制设置数据：CD 控制传感器增量滤波参数（区数），用于对本次控制动作引起的实际传感器变化进行滤波</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation filter parameter (nbr. zones) for filtering the actual model and sensor changes for correlation calculations</source>
        <translation>CD 控制设置数据：CD 控制相关滤波参数（区数），用于在相关计算中对实际模型变化和传感器变化进行滤波</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation weight limit parameter for filtering the actual weighting profile of the filtered model and sensor delta arrays</source>
        <translation>CD 控制设置数据：CD 控制相关权重限值参数，用于对滤波后模型增量与传感器增量数组的当前加权曲线进行滤波</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation mode parameter, 0 = Pearson&apos;s, 1 = difference, 2 = squared difference (default)</source>
        <translation>CD 控制设置数据：CD 控制相关计算模式参数，0 = Pearson 相关，1 = 差值，2 = 差值平方（默认）</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation coefficient minimum limit [ 0%..100% ], default 20%</source>
        <translation>CD 控制设置数据：CD 控制相关系数下限 [ 0%..100% ]，默认 20%</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation maximum range for accepting lower and upper center databox values</source>
        <translation>CD 控制设置数据：CD 控制相关计算接受下侧和上侧中心数据箱值的最大范围</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation parameter for averaging lower and upper center databox values</source>
        <translation>CD 控制设置数据：CD 控制相关计算中对下侧和上侧中心数据箱值取平均的参数</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation parameter to enable usage of lower and upper center databox values</source>
        <translation>CD 控制设置数据：CD 控制相关计算中启用下侧和上侧中心数据箱值的参数</translation>
    </message>
    <message>
        <source>^^^ starting up alarms &amp; logging ^^^</source>
        <translation>^^^ 正在启动报警和日志 ^^^</translation>
    </message>
    <message>
        <source>  LOG     </source>
        <translation>  LOG     </translation>
    </message>
    <message>
        <source>^^^ shutting down alarms &amp; logging ^^^</source>
        <translation>^^^ 正在关闭报警和日志 ^^^</translation>
    </message>
    <message>
        <source>^^^ CD control simulation is on, the indication is honoured ^^^</source>
        <translation>^^^ CD 控制仿真已开启，采纳此指示 ^^^</translation>
    </message>
    <message>
        <source>*** sheet break indicated by QCS/DCS ***</source>
        <translation>*** QCS/DCS 指示断纸 ***</translation>
    </message>
    <message>
        <source>^^^ paper on reel indicated by QCS/DCS ^^^</source>
        <translation>^^^ QCS/DCS 指示纸已上卷 ^^^</translation>
    </message>
    <message>
        <source>*** system (beam..) retracted indicated by PLC/DCS ***</source>
        <translation>*** PLC/DCS 指示系统（横梁..）已退回 ***</translation>
    </message>
    <message>
        <source>^^^ system (beam..) on sheet indicated by PLC/DCS ^^^</source>
        <translation>^^^ PLC/DCS 指示系统（横梁..）已贴近纸幅 ^^^</translation>
    </message>
    <message>
        <source>*** breaker tripped indicated by PLC/DCS ***</source>
        <translation>*** PLC/DCS 指示断路器跳闸 ***</translation>
    </message>
    <message>
        <source>^^^ breaker ON indicated by PLC/DCS ^^^</source>
        <translation>^^^ PLC/DCS 指示断路器合闸 ^^^</translation>
    </message>
    <message>
        <source>^^^ first valid scanner profile #2 array after sheet break ^^^</source>
        <translation>^^^ 断纸后第一个有效的扫描架曲线 #2 数组 ^^^</translation>
    </message>
    <message>
        <source>^^^ first valid scanner profile array after sheet break ^^^</source>
        <translation>^^^ 断纸后第一个有效的扫描架曲线数组 ^^^</translation>
    </message>
    <message>
        <source>*** initializing CD control simulation ***</source>
        <translation>*** 正在初始化 CD 控制仿真 ***</translation>
    </message>
    <message>
        <source>*** grade model value %1 refused for %2, keeping the value in force ***</source>
        <translation>*** 纸种模型值 %1 对 %2 被拒绝，保留当前生效的值 ***</translation>
    </message>
    <message>
        <source>*** grade model bump test zones without a span refused, keeping the zones in force ***</source>
        <translation>*** 没有跨度的纸种模型阶跃测试区被拒绝，保留当前生效的区 ***</translation>
    </message>
    <message>
        <source>*** grade model bump test databoxes without a span refused, keeping the databoxes in force ***</source>
        <translation>*** 没有跨度的纸种模型阶跃测试数据箱被拒绝，保留当前生效的数据箱 ***</translation>
    </message>
    <message>
        <source>^^^ changing to grade with code: &quot;%1&quot; ^^^</source>
        <translation>^^^ 正在切换到代码为“%1”的纸种 ^^^</translation>
    </message>
    <message>
        <source>*** unknown grade code encountered: &quot;%1&quot; ***</source>
        <translation>*** 遇到未知的纸种代码：“%1” ***</translation>
    </message>
    <message>
        <source>*** scanner profile timeout --&gt; sheet break ***</source>
        <translation>*** 扫描架曲线超时 --&gt; 断纸 ***</translation>
    </message>
    <message>
        <source>*** scanner profile raw array synchronization failure ***</source>
        <translation>*** 扫描架原始曲线数组同步失败 ***</translation>
    </message>
    <message>
        <source>^^^ CD control simulation stands aside, a real actuator link is alive ^^^</source>
        <translation>^^^ 实际执行器链路处于活动状态，CD 控制仿真让位 ^^^</translation>
    </message>
    <message>
        <source>*** actuator link timeout, heart beat stopped ***</source>
        <translation>*** 执行器链路超时，心跳已停止 ***</translation>
    </message>
    <message>
        <source>*** scanner link timeout, heart beat stopped ***</source>
        <translation>*** 扫描架链路超时，心跳已停止 ***</translation>
    </message>
</context>
</TS>
