<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>cdcontrol::CdControl</name>
    <message>
        <source>General CD Controller</source>
        <translation>通用 CD 控制器</translation>
    </message>
    <message>
        <source>+++ actuator zone #%1 at upper bending limit +++</source>
        <translation>+++ 致動器區 #%1 達到彎曲上限 +++</translation>
    </message>
    <message>
        <source>+++ actuator zone #%1 at lower bending limit +++</source>
        <translation>+++ 致動器區 #%1 達到彎曲下限 +++</translation>
    </message>
    <message>
        <source>+++ actuator zone #%1 within bending limit +++</source>
        <translation>+++ 致動器區 #%1 在彎曲限值以內 +++</translation>
    </message>
</context>
<context>
    <name>cdcontrol::CdControlInstance</name>
    <message>
        <source>CD control setup data: number of actuator zones</source>
        <translation>CD 控制設定資料：致動器區數</translation>
    </message>
    <message>
        <source>CD control setup data: number of databoxes from QCS</source>
        <translation>CD 控制設定資料：來自 QCS 的資料箱數</translation>
    </message>
    <message>
        <source>CD control setup data: number of grade entries of grade table(s), default = 1</source>
        <translation>CD 控制設定資料：紙種表中的紙種項目數，預設 = 1</translation>
    </message>
    <message>
        <source>CD control setup data: CD contol actuator type: 0 moisture steam box, 1 moisture water spray, 2 moisture electrical IR, 3 moisture gas heating, 4 weight slice lip head box, 5 weight dilution head box, 6 caliper induction heating, 7 caliper air blow box</source>
        <translation>CD 控制設定資料：CD 控制致動器類型：0 水分 蒸汽箱，1 水分 噴水，2 水分 電紅外線，3 水分 燃氣加熱，4 基重 堰板流漿箱，5 基重 稀釋水流漿箱，6 厚度 感應加熱，7 厚度 吹風箱</translation>
    </message>
    <message>
        <source>CD control setup data: CD control control mode: 0 static CD control, 1 integrating CD control, 2 dynamic CD control</source>
        <translation>CD 控制設定資料：CD 控制模式：0 靜態 CD 控制，1 積分 CD 控制，2 動態 CD 控制</translation>
    </message>
    <message>
        <source>CD control actual data: actuator link heart beat of all its Ethernet / serial links, increments every actuator polling there is at least some valid communication on all appropriate actuator links</source>
        <translation>CD 控制實際資料：致動器連結心跳（涵蓋其全部乙太網路 / 序列連結），每次致動器輪詢時若所有相關致動器連結上至少有部分有效通訊則遞增</translation>
    </message>
    <message>
        <source>CD control actual data: actuator link status OK telling there is at least some valid communication on all appropriate scanner links</source>
        <translation>CD 控制實際資料：致動器連結狀態 OK，表示所有相關掃描架連結上至少有部分有效通訊</translation>
    </message>
    <message>
        <source>CD control actual data: scanner link heart beat of all its Ethernet / serial links, increments every actuator polling there is at least some valid communication on all appropriate scanner links</source>
        <translation>CD 控制實際資料：掃描架連結心跳（涵蓋其全部乙太網路 / 序列連結），每次致動器輪詢時若所有相關掃描架連結上至少有部分有效通訊則遞增</translation>
    </message>
    <message>
        <source>CD control actual data: scanner link status OK telling there is at least some valid communication on all appropriate scanner links</source>
        <translation>CD 控制實際資料：掃描架連結狀態 OK，表示所有相關掃描架連結上至少有部分有效通訊</translation>
    </message>
    <message>
        <source>CD control setup data: setup items required for this plugin</source>
        <translation>CD 控制設定資料：本外掛所需的設定項目</translation>
    </message>
    <message>
        <source>CD control actual data: machine speed of the paper / board machine at the reel [m/min,EU]</source>
        <translation>CD 控制實際資料：紙機 / 紙板機在捲取部的車速 [m/min,EU]</translation>
    </message>
    <message>
        <source>CD control actual data: reel number given by the PPS/MIS or alike</source>
        <translation>CD 控制實際資料：由 PPS/MIS 或類似系統提供的紙捲號</translation>
    </message>
    <message>
        <source>CD control actual data: reel turnup signal, active on rising edge 0-&gt;1</source>
        <translation>CD 控制實際資料：換捲信號，上升緣 0-&gt;1 有效</translation>
    </message>
    <message>
        <source>CD control actual data: maximum number of scans of a reel to be accepted for the reel statistics</source>
        <translation>CD 控制實際資料：紙捲統計可接受的單捲最大掃描次數</translation>
    </message>
    <message>
        <source>CD control actual data: minimum number of scans of a reel to be accepted for the reel statistics</source>
        <translation>CD 控制實際資料：紙捲統計可接受的單捲最少掃描次數</translation>
    </message>
    <message>
        <source>CD control actual data: transport delay time of the paper / board machine due to transport through the machine [s]</source>
        <translation>CD 控制實際資料：紙機 / 紙板機因紙幅穿過機器而產生的傳輸延遲時間 [s]</translation>
    </message>
    <message>
        <source>CD control actual data: remaining delay time of the paper / board machine due to transport through the machine [s]</source>
        <translation>CD 控制實際資料：紙機 / 紙板機因紙幅穿過機器而剩餘的延遲時間 [s]</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile timeout flag for indicating sheet break condition</source>
        <translation>CD 控制實際資料：掃描架曲線逾時旗標，用於指示斷紙狀態</translation>
    </message>
    <message>
        <source>CD control actual data: pressure difference between low and high consistency headers</source>
        <translation>CD 控制實際資料：低濃與高濃總管之間的壓差</translation>
    </message>
    <message>
        <source>CD control actual data: measured dilution flow to low consistency header</source>
        <translation>CD 控制實際資料：進入低濃總管的稀釋水實測流量</translation>
    </message>
    <message>
        <source>CD control actual data: measured / calculated flow to high consistency header or total headbox flow</source>
        <translation>CD 控制實際資料：進入高濃總管的實測 / 計算流量或流漿箱總流量</translation>
    </message>
    <message>
        <source>CD control actual data: flow ratio between low and high consistency headers</source>
        <translation>CD 控制實際資料：低濃與高濃總管之間的流量比</translation>
    </message>
    <message>
        <source>CD control actual data: actuator system (beam..) has been retracted from web and thus not in operation anymore</source>
        <translation>CD 控制實際資料：致動器系統（橫樑..）已從紙幅退回，因此不再運作</translation>
    </message>
    <message>
        <source>CD control actual data: actuator breaker tripped, this applies mainly to air blow boxes and infrared heaters</source>
        <translation>CD 控制實際資料：致動器斷路器跳脫，主要適用於吹風箱和紅外線加熱器</translation>
    </message>
    <message>
        <source>CD control actual data: sum of all actuator responses across the web, all actuators moving by the same amount to the same direction</source>
        <translation>CD 控制實際資料：沿紙幅橫向所有致動器響應之和，所有致動器以相同幅度向同一方向移動</translation>
    </message>
    <message>
        <source>CD control actual data: difference of all actuator responses across the web, all actuators moving by the same amount to the opposite directions</source>
        <translation>CD 控制實際資料：沿紙幅橫向所有致動器響應之差，所有致動器以相同幅度向相反方向移動</translation>
    </message>
    <message>
        <source>CD control actual data: statistics information of the actuator response array</source>
        <translation>CD 控制實際資料：致動器響應陣列的統計資訊</translation>
    </message>
    <message>
        <source>CD control actual data: array holding the actuator response function</source>
        <translation>CD 控制實際資料：存放致動器響應函數的陣列</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of the relative shrinkage profile across the web [%]</source>
        <translation>CD 控制實際資料：沿紙幅橫向相對收縮曲線的統計資訊 [%]</translation>
    </message>
    <message>
        <source>CD control actual data: relative shrinkage profile across the web [%]</source>
        <translation>CD 控制實際資料：沿紙幅橫向的相對收縮曲線 [%]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator setpoint array holding the real setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 控制實際資料：致動器設定值陣列的統計資訊，該陣列存放沿紙幅橫向所有 CD 致動器區的實際設定位置 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator setpoint array holding the real setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 控制實際資料：致動器設定值陣列，存放沿紙幅橫向所有 CD 致動器區的實際設定位置 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator setpoint array holding the setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 控制實際資料：致動器設定值陣列的統計資訊，該陣列存放沿紙幅橫向所有 CD 致動器區的設定位置 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator setpoint array holding the setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 控制實際資料：致動器設定值陣列，存放沿紙幅橫向所有 CD 致動器區的設定位置 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator feedback array holding the real feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 控制實際資料：致動器回饋陣列的統計資訊，該陣列存放沿紙幅橫向所有 CD 致動器區的實際回饋位置 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator feedback array holding the real feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 控制實際資料：致動器回饋陣列，存放沿紙幅橫向所有 CD 致動器區的實際回饋位置 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator feedback array holding the feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 控制實際資料：致動器回饋陣列的統計資訊，該陣列存放沿紙幅橫向所有 CD 致動器區的回饋位置 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator feedback array holding the feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 控制實際資料：致動器回饋陣列，存放沿紙幅橫向所有 CD 致動器區的回饋位置 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator feedback history holding the history of feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 控制實際資料：致動器回饋歷史，存放沿紙幅橫向所有 CD 致動器區的回饋位置歷史 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator array holding the calculated slice lip geometry based on the positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 控制實際資料：致動器陣列，存放根據沿紙幅橫向所有 CD 致動器區位置計算出的堰板幾何形狀 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator array holding the calculated slice lip bending based on the positions of all CD actuator zones across the web [EU]</source>
        <translation>CD 控制實際資料：致動器陣列，存放根據沿紙幅橫向所有 CD 致動器區位置計算出的堰板彎曲量 [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: values for actuator zone in local mode array, true = local, false = any other mode</source>
        <translation>CD 控制實際資料：致動器區現場模式陣列的值，true = 現場，false = 其他任何模式</translation>
    </message>
    <message>
        <source>CD control actual data: values of actuator zone status array, bit0 = zone disabled, bit1 = zone failure, bit2 = positioning error, bit3 = spare error, bit4/5 = upper/lower actuator limit, bit6/7 = upper/lower control limit, bit8/9 = upper/lower bend limit</source>
        <translation>CD 控制實際資料：致動器區狀態陣列的值，bit0 = 區已停用，bit1 = 區故障，bit2 = 定位錯誤，bit3 = 備用錯誤，bit4/5 = 致動器上限/下限，bit6/7 = 控制上限/下限，bit8/9 = 彎曲上限/下限</translation>
    </message>
    <message>
        <source>CD control actual data: values of real actuator zone status array, 0 = zone OK, bit1 = zone FAILED, bit2 = zone POSERROR</source>
        <translation>CD 控制實際資料：致動器區實際狀態陣列的值，0 = 區 OK，bit1 = 區 FAILED，bit2 = 區 POSERROR</translation>
    </message>
    <message>
        <source>CD control actual data: history of actuator zone status array, bit0 = zone disabled, bit1 = zone failure, bit2 = positioning error, bit3 = spare error, bit4/5 = upper/lower actuator limit, bit6/7 = upper/lower control limit, bit8/9 = upper/lower bend limit</source>
        <translation>CD 控制實際資料：致動器區狀態陣列的歷史，bit0 = 區已停用，bit1 = 區故障，bit2 = 定位錯誤，bit3 = 備用錯誤，bit4/5 = 致動器上限/下限，bit6/7 = 控制上限/下限，bit8/9 = 彎曲上限/下限</translation>
    </message>
    <message>
        <source>CD control actual data: history of actuator zone mode array, 0 = auto, 1 = remote, 2 = manual, 3 = local</source>
        <translation>CD 控制實際資料：致動器區模式陣列的歷史，0 = 自動，1 = 遠端，2 = 手動，3 = 現場</translation>
    </message>
    <message>
        <source>CD control setup data: texts to describe each of the stored actuator setpoint arrays, will be displayed to describe the selected stored actuator setpoint array</source>
        <translation>CD 控制設定資料：描述每個已儲存致動器設定值陣列的文字，顯示為所選已儲存致動器設定值陣列的說明</translation>
    </message>
    <message>
        <source>CD control setup data: index into mapped target profile array, for addressing one out of many target profiles</source>
        <translation>CD 控制設定資料：映射目標曲線陣列的索引，用於從多條目標曲線中選取一條</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of stored actuator setpoint array holding the stored actuator setpoints used for backup / recovery</source>
        <translation>CD 控制實際資料：已儲存致動器設定值陣列的統計資訊，該陣列存放用於備份 / 復原的致動器設定值</translation>
    </message>
    <message>
        <source>CD control actual data: stored actuator setpoint array holding the stored actuator setpoints used for backup / recovery</source>
        <translation>CD 控制實際資料：已儲存致動器設定值陣列，存放用於備份 / 復原的致動器設定值</translation>
    </message>
    <message>
        <source>CD control actual data: load setpoints from selected stored actuator setpoint array</source>
        <translation>CD 控制實際資料：從所選已儲存致動器設定值陣列載入設定值</translation>
    </message>
    <message>
        <source>CD control actual data: save setpoints to selected stored actuator setpoint array</source>
        <translation>CD 控制實際資料：將設定值儲存到所選已儲存致動器設定值陣列</translation>
    </message>
    <message>
        <source>CD control actual data: scanner position telling where the scanner is actually scanning</source>
        <translation>CD 控制實際資料：掃描架位置，表示掃描架目前的掃描位置</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile raw array holding the raw scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD 控制實際資料：掃描架原始曲線陣列，存放相關感測器沿紙幅橫向的原始掃描量測值</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile raw flags holding the information about validity of individual databoxes of the appropriate sensor across the web, 0 = valid</source>
        <translation>CD 控制實際資料：掃描架原始曲線旗標，存放相關感測器沿紙幅橫向各資料箱的有效性資訊，0 = 有效</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile validity information telling the scanner (raw) profile data is valid and usable</source>
        <translation>CD 控制實際資料：掃描架曲線有效性資訊，表示掃描架（原始）曲線資料有效且可用</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile #2 raw array holding the raw scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD 控制實際資料：掃描架曲線 #2 原始陣列，存放相關感測器沿紙幅橫向的原始掃描量測值</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile #2 raw flags holding the information about validity of individual databoxes of the appropriate sensor across the web, 0 = valid</source>
        <translation>CD 控制實際資料：掃描架曲線 #2 原始旗標，存放相關感測器沿紙幅橫向各資料箱的有效性資訊，0 = 有效</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile #2 validity information telling the scanner (raw) profile data is valid and usable</source>
        <translation>CD 控制實際資料：掃描架曲線 #2 有效性資訊，表示掃描架（原始）曲線資料有效且可用</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of scanner profile array holding the scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD 控制實際資料：掃描架曲線陣列的統計資訊，該陣列存放相關感測器沿紙幅橫向的掃描量測值</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile array holding the scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD 控制實際資料：掃描架曲線陣列，存放相關感測器沿紙幅橫向的掃描量測值</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile history holding the history of scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD 控制實際資料：掃描架曲線歷史，存放相關感測器沿紙幅橫向的掃描量測值歷史</translation>
    </message>
    <message>
        <source>CD control actual data: adjusted scanner profile array holding the scanner measurement values minus the target profile of the appropriate sensor across the web</source>
        <translation>CD 控制實際資料：調整後的掃描架曲線陣列，存放相關感測器沿紙幅橫向的掃描量測值減去目標曲線後的值</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile 2D statistics of the scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD 控制實際資料：掃描架曲線二維統計，基於相關感測器沿紙幅橫向的掃描量測值</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile 2D statistics history of the scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD 控制實際資料：掃描架曲線二維統計歷史，基於相關感測器沿紙幅橫向的掃描量測值</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of filtered profile array holding the filtered values of the appropriate sensor across the web</source>
        <translation>CD 控制實際資料：濾波曲線陣列的統計資訊，該陣列存放相關感測器沿紙幅橫向的濾波值</translation>
    </message>
    <message>
        <source>CD control actual data: filtered profile array holding the filtered values of the appropriate sensor across the web</source>
        <translation>CD 控制實際資料：濾波曲線陣列，存放相關感測器沿紙幅橫向的濾波值</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of mapped profile array holding the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD 控制實際資料：映射曲線陣列的統計資訊，該陣列存放相關感測器沿紙幅橫向的映射（及濾波..）值</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile array holding the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD 控制實際資料：映射曲線陣列，存放相關感測器沿紙幅橫向的映射（及濾波..）值</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile history holding the history of the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD 控制實際資料：映射曲線歷史，存放相關感測器沿紙幅橫向的映射（及濾波..）值歷史</translation>
    </message>
    <message>
        <source>CD control actual data: adjusted mapped profile array holding the mapped (and filtered..) values minus the target profile of the appropriate sensor across the web</source>
        <translation>CD 控制實際資料：調整後的映射曲線陣列，存放相關感測器沿紙幅橫向的映射（及濾波..）值減去目標曲線後的值</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile 2D statistics of the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD 控制實際資料：映射曲線二維統計，基於相關感測器沿紙幅橫向的映射（及濾波..）值</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile 2D statistics history of the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD 控制實際資料：映射曲線二維統計歷史，基於相關感測器沿紙幅橫向的映射（及濾波..）值</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of mapped error profile array holding the mapped (and filtered..) values of the error profile used for CD controls</source>
        <translation>CD 控制實際資料：映射誤差曲線陣列的統計資訊，該陣列存放 CD 控制所用誤差曲線的映射（及濾波..）值</translation>
    </message>
    <message>
        <source>CD control actual data: mapped error profile array holding the mapped (and filtered..) values of the error profile used for CD controls</source>
        <translation>CD 控制實際資料：映射誤差曲線陣列，存放 CD 控制所用誤差曲線的映射（及濾波..）值</translation>
    </message>
    <message>
        <source>CD control setup data: texts to describe each of the mapped target profiles, will be displayed to describe the selected target profile</source>
        <translation>CD 控制設定資料：描述每條映射目標曲線的文字，顯示為所選目標曲線的說明</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of mapped target profile array holding the mapped target profile used for CD controls</source>
        <translation>CD 控制實際資料：映射目標曲線陣列的統計資訊，該陣列存放 CD 控制所用的映射目標曲線</translation>
    </message>
    <message>
        <source>CD control actual data: mapped target profile array holding the mapped target profile used for CD controls</source>
        <translation>CD 控制實際資料：映射目標曲線陣列，存放 CD 控制所用的映射目標曲線</translation>
    </message>
    <message>
        <source>CD control actual data: clear mapped target profile array, e.g. reset all its actual data to 0</source>
        <translation>CD 控制實際資料：清除映射目標曲線陣列，即將其全部目前資料重設為 0</translation>
    </message>
    <message>
        <source>CD control actual data: sample mapped target profile array, e.g. take a snapshot of the actual mapped profile and take it for the new target</source>
        <translation>CD 控制實際資料：取樣映射目標曲線陣列，即對目前映射曲線拍攝快照並將其作為新目標</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control target profile array holding the target profile used for CD controls</source>
        <translation>CD 控制實際資料：CD 控制目標曲線陣列的統計資訊，該陣列存放 CD 控制所用的目標曲線</translation>
    </message>
    <message>
        <source>CD control actual data: CD control target profile array holding the target profile used for CD controls</source>
        <translation>CD 控制實際資料：CD 控制目標曲線陣列，存放 CD 控制所用的目標曲線</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control error profile array holding the actual error profile before the current control action</source>
        <translation>CD 控制實際資料：CD 控制誤差曲線陣列的統計資訊，該陣列存放本次控制動作之前的實際誤差曲線</translation>
    </message>
    <message>
        <source>CD control actual data: CD control error profile array holding the actual error profile before the current control action</source>
        <translation>CD 控制實際資料：CD 控制誤差曲線陣列，存放本次控制動作之前的實際誤差曲線</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control position delta array holding the actuator position changes due to the current control action</source>
        <translation>CD 控制實際資料：CD 控制位置增量陣列的統計資訊，該陣列存放本次控制動作引起的致動器位置變化</translation>
    </message>
    <message>
        <source>CD control actual data: CD control position delta array holding the actuator position changes due to the current control action</source>
        <translation>CD 控制實際資料：CD 控制位置增量陣列，存放本次控制動作引起的致動器位置變化</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control remaining error array holding the error profile which is expected to remain after the current control action</source>
        <translation>CD 控制實際資料：CD 控制剩餘誤差陣列的統計資訊，該陣列存放本次控制動作後預計殘留的誤差曲線</translation>
    </message>
    <message>
        <source>CD control actual data: CD control remaining error array holding the error profile which is expected to remain after the current control action</source>
        <translation>CD 控制實際資料：CD 控制剩餘誤差陣列，存放本次控制動作後預計殘留的誤差曲線</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control model delta array holding the expected sensor changes due to the current control action</source>
        <translation>CD 控制實際資料：CD 控制模型增量陣列的統計資訊，該陣列存放本次控制動作預計引起的感測器變化</translation>
    </message>
    <message>
        <source>CD control actual data: CD control model delta array holding the expected sensor changes due to the current control action</source>
        <translation>CD 控制實際資料：CD 控制模型增量陣列，存放本次控制動作預計引起的感測器變化</translation>
    </message>
    <message>
        <source>CD control actual data: CD control model delta filtered array holding the expected filtered sensor changes due to the current control action</source>
        <translation>CD 控制實際資料：CD 控制模型增量濾波陣列，存放本次控制動作預計引起的濾波後感測器變化</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control sensor delta array holding the actual sensor changes due to the current control action</source>
        <translation>CD 控制實際資料：CD 控制感測器增量陣列的統計資訊，該陣列存放本次控制動作引起的實際感測器變化</translation>
    </message>
    <message>
        <source>CD control actual data: CD control sensor delta array holding the actual sensor changes due to the current control action</source>
        <translation>CD 控制實際資料：CD 控制感測器增量陣列，存放本次控制動作引起的實際感測器變化</translation>
    </message>
    <message>
        <source>CD control actual data: CD control sensor delta filtered array holding the actual filtered sensor changes due to the current control action</source>
        <translation>CD 控制實際資料：CD 控制感測器增量濾波陣列，存放本次控制動作引起的濾波後實際感測器變化</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation weight array holding the actual weighting profile of the filtered model and sensor delta arrays</source>
        <translation>CD 控制實際資料：CD 控制相關權重陣列，存放濾波後模型增量與感測器增量陣列的目前加權曲線</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient array holding the correlation coefficients for sensor and model data cross correlation</source>
        <translation>CD 控制實際資料：CD 控制相關係數陣列，存放感測器資料與模型資料互相關的相關係數</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation clear all correlation coefficient calculation trends</source>
        <translation>CD 控制實際資料：CD 控制相關：清除所有相關係數計算趨勢</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation calculation time stamp holding the trend axis for the correlation coefficient being identified</source>
        <translation>CD 控制實際資料：CD 控制相關計算時間戳記，存放正在識別的相關係數的趨勢軸</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the correlation coefficient being identified</source>
        <translation>CD 控制實際資料：CD 控制相關係數計算結果，存放正在識別的相關係數的趨勢</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the lower raw databox being identified</source>
        <translation>CD 控制實際資料：CD 控制相關係數計算結果，存放正在識別的下側原始資料箱的趨勢</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the lower filtered databox being identified</source>
        <translation>CD 控制實際資料：CD 控制相關係數計算結果，存放正在識別的下側濾波資料箱的趨勢</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the upper raw databox being identified</source>
        <translation>CD 控制實際資料：CD 控制相關係數計算結果，存放正在識別的上側原始資料箱的趨勢</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the upper filtered databox being identified</source>
        <translation>CD 控制實際資料：CD 控制相關係數計算結果，存放正在識別的上側濾波資料箱的趨勢</translation>
    </message>
    <message>
        <source>CD control actual data: value of the CD control counter, normally counting down and then relaoding to the advised filter depth</source>
        <translation>CD 控制實際資料：CD 控制計數器的值，通常遞減計數，然後重新載入為建議的濾波深度</translation>
    </message>
    <message>
        <source>CD control actual data: value of the CD control adaptive gain telling how much actuators position change will be caused by a sensor value change</source>
        <translation>CD 控制實際資料：CD 控制自適應增益的值，表示感測器值變化會引起多大的致動器位置變化</translation>
    </message>
    <message>
        <source>CD control actual data: Impact feedbacks holding the position feedbacks of all CD actuator zones across the web [%,EU]</source>
        <translation>CD 控制實際資料：Impact 回饋，存放沿紙幅橫向所有 CD 致動器區的位置回饋 [%,EU]</translation>
    </message>
    <message>
        <source>CD control actual data: Impact setpoints holding the position setpoints of all CD actuator zones across the web [%,EU]</source>
        <translation>CD 控制實際資料：Impact 設定值，存放沿紙幅橫向所有 CD 致動器區的位置設定值 [%,EU]</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone modes of all CD actuator zones across the web, 0 = false = AUTO, 1 = true = MANUAL</source>
        <translation>CD 控制實際資料：沿紙幅橫向所有 CD 致動器區的 Impact 區模式，0 = false = AUTO，1 = true = MANUAL</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone status of all CD actuator zones across the web, 0 = false = OK, 1 = true = FAILED</source>
        <translation>CD 控制實際資料：沿紙幅橫向所有 CD 致動器區的 Impact 區狀態，0 = false = OK，1 = true = FAILED</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone open circuit of all CD actuator zones across the web, 0 = false = OK, 1 = true = OPEN CIRCUIT</source>
        <translation>CD 控制實際資料：沿紙幅橫向所有 CD 致動器區的 Impact 區斷路，0 = false = OK，1 = true = OPEN CIRCUIT</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone short circuit of all CD actuator zones across the web, 0 = false = OK, 1 = true = SHORT CIRCUIT</source>
        <translation>CD 控制實際資料：沿紙幅橫向所有 CD 致動器區的 Impact 區短路，0 = false = OK，1 = true = SHORT CIRCUIT</translation>
    </message>
    <message>
        <source>CD control setup data: verbose level for debug messages: 0 quiet, 1 normal, 2 extensive</source>
        <translation>CD 控制設定資料：除錯訊息的詳細程度：0 靜默，1 一般，2 詳細</translation>
    </message>
    <message>
        <source>CD control setup data: name of this Tarn product</source>
        <translation>CD 控制設定資料：本 Tarn 產品的名稱</translation>
    </message>
    <message>
        <source>CD control setup data: name of this customer specific installation</source>
        <translation>CD 控制設定資料：本客戶專用裝置的名稱</translation>
    </message>
    <message>
        <source>CD control setup data: length of web from actuator to scanner [m,EU]</source>
        <translation>CD 控制設定資料：從致動器到掃描架的紙幅長度 [m,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: flow ratio calculation mode, 0 = pressure diff., 1 = flow ratio LC / HC, 2 = flow ratio LC / HEADBOX, 3 = flow ratio %</source>
        <translation>CD 控制設定資料：流量比計算模式，0 = 壓差，1 = 流量比 LC / HC，2 = 流量比 LC / HEADBOX，3 = 流量比 %</translation>
    </message>
    <message>
        <source>CD control setup data: flow ratio reference automatically holding the flow ratio when relative gain got set</source>
        <translation>CD 控制設定資料：流量比參考值，自動保存設定相對增益時的流量比</translation>
    </message>
    <message>
        <source>CD control setup data: low side zone used for a bump test</source>
        <translation>CD 控制設定資料：階躍測試所用的下側區</translation>
    </message>
    <message>
        <source>CD control setup data: high side zone used for a bump test</source>
        <translation>CD 控制設定資料：階躍測試所用的上側區</translation>
    </message>
    <message>
        <source>CD control setup data: low side response databox of a bump test</source>
        <translation>CD 控制設定資料：階躍測試的下側響應資料箱</translation>
    </message>
    <message>
        <source>CD control setup data: high side response databox of a bump test</source>
        <translation>CD 控制設定資料：階躍測試的上側響應資料箱</translation>
    </message>
    <message>
        <source>CD control setup data: actuator relative gain = actuator zone change related to profile change, both given in appropriate engineering units</source>
        <translation>CD 控制設定資料：致動器相對增益 = 致動器區變化量與曲線變化量之比，兩者均採用相應的工程單位</translation>
    </message>
    <message>
        <source>CD control setup data: actuator gain reference automatically holding the profile average when relative gain got set</source>
        <translation>CD 控制設定資料：致動器增益參考值，自動保存設定相對增益時的曲線平均值</translation>
    </message>
    <message>
        <source>CD control setup data: relative width of actuator zone response, e.g. if the width of one actuator zone is 4&quot;, and the total width of the response on the web is 12&quot;, then the response width will be 3.0</source>
        <translation>CD 控制設定資料：致動器區響應的相對寬度，例如一個致動器區寬 4&quot;，而紙幅上響應的總寬度為 12&quot;，則響應寬度為 3.0</translation>
    </message>
    <message>
        <source>CD control setup data: mode for actuator zone response curve generation, mode = 0 uses a cosine function, mode = 1 uses a specially tailored polynome function</source>
        <translation>CD 控制設定資料：致動器區響應曲線產生模式，mode = 0 使用餘弦函數，mode = 1 使用專門訂製的多項式函數</translation>
    </message>
    <message>
        <source>CD control setup data: physical width of an actuator zone [mm,EU]</source>
        <translation>CD 控制設定資料：致動器區的實體寬度 [mm,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: physical width of a single databox [mm,EU]</source>
        <translation>CD 控制設定資料：單一資料箱的實體寬度 [mm,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: width of an edge actuator zone relative to a normal actuator zone [%]</source>
        <translation>CD 控制設定資料：邊緣致動器區相對於一般致動器區的寬度 [%]</translation>
    </message>
    <message>
        <source>CD control setup data: number of edge actuator zones per side with different width</source>
        <translation>CD 控制設定資料：每側寬度不同的邊緣致動器區數</translation>
    </message>
    <message>
        <source>CD control setup data: order of polynome for smoothing the shrinkage</source>
        <translation>CD 控制設定資料：用於平滑收縮的多項式階數</translation>
    </message>
    <message>
        <source>CD control setup data: relative shrinkage at the edges of the web</source>
        <translation>CD 控制設定資料：紙幅邊緣的相對收縮</translation>
    </message>
    <message>
        <source>CD control setup data: number of grade models of model prameter tables, default = 1</source>
        <translation>CD 控制設定資料：模型參數表中的紙種模型數，預設 = 1</translation>
    </message>
    <message>
        <source>CD control setup data: grade code table keeping the grade codes of all possible grades</source>
        <translation>CD 控制設定資料：紙種代碼表，存放所有可能紙種的紙種代碼</translation>
    </message>
    <message>
        <source>CD control setup data: grade enable models table telling which of the models are enabled</source>
        <translation>CD 控制設定資料：紙種模型啟用表，表示哪些模型已啟用</translation>
    </message>
    <message>
        <source>CD control setup data: grade general (index) table holding the indices to the general models for all possible grades</source>
        <translation>CD 控制設定資料：紙種通用（索引）表，存放所有可能紙種對應通用模型的索引</translation>
    </message>
    <message>
        <source>CD control setup data: grade response (index) table holding the indices to the response models for all possible grades</source>
        <translation>CD 控制設定資料：紙種響應（索引）表，存放所有可能紙種對應響應模型的索引</translation>
    </message>
    <message>
        <source>CD control setup data: grade mapping (index) table holding the indices to the mapping models for all possible grades</source>
        <translation>CD 控制設定資料：紙種映射（索引）表，存放所有可能紙種對應映射模型的索引</translation>
    </message>
    <message>
        <source>CD control setup data: grade general model table holding the parameters of all general models</source>
        <translation>CD 控制設定資料：紙種通用模型表，存放所有通用模型的參數</translation>
    </message>
    <message>
        <source>CD control setup data: grade response model table holding the parameters of all response models</source>
        <translation>CD 控制設定資料：紙種響應模型表，存放所有響應模型的參數</translation>
    </message>
    <message>
        <source>CD control setup data: grade mapping model table holding the parameters of all mapping models</source>
        <translation>CD 控制設定資料：紙種映射模型表，存放所有映射模型的參數</translation>
    </message>
    <message>
        <source>CD control setup data: grade general index holding the current index to the general model table</source>
        <translation>CD 控制設定資料：紙種通用索引，存放指向通用模型表的目前索引</translation>
    </message>
    <message>
        <source>CD control setup data: grade response index holding the current index to the response model table</source>
        <translation>CD 控制設定資料：紙種響應索引，存放指向響應模型表的目前索引</translation>
    </message>
    <message>
        <source>CD control setup data: grade mapping index holding the current index to the mapping model table</source>
        <translation>CD 控制設定資料：紙種映射索引，存放指向映射模型表的目前索引</translation>
    </message>
    <message>
        <source>CD control setup data: grade current index into grade table(s), default = 0</source>
        <translation>CD 控制設定資料：紙種表中的目前紙種索引，預設 = 0</translation>
    </message>
    <message>
        <source>CD control setup data: grade current code to automatically select an index of the grade table(s)</source>
        <translation>CD 控制設定資料：目前紙種代碼，用於自動選擇紙種表的索引</translation>
    </message>
    <message>
        <source>CD control setup data: scanner profile timeout for sheet break detection, 0 disables [s]</source>
        <translation>CD 控制設定資料：用於斷紙偵測的掃描架曲線逾時，0 表示停用 [s]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum scanner profile average and individual profile values [EU]</source>
        <translation>CD 控制設定資料：掃描架曲線平均值及各點值的上限 [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum scanner profile average and individual profile values [EU]</source>
        <translation>CD 控制設定資料：掃描架曲線平均值及各點值的下限 [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum acceptable relative 2-sigma value for scanner profile [%]</source>
        <translation>CD 控制設定資料：掃描架曲線可接受的最大相對 2-sigma 值 [%]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum acceptable width of scanner profile in percent of total [%]</source>
        <translation>CD 控制設定資料：掃描架曲線可接受的最小寬度，占總寬度的百分比 [%]</translation>
    </message>
    <message>
        <source>CD control setup data: edge limit for automatic detection of scanner edges out of the raw data</source>
        <translation>CD 控制設定資料：從原始資料中自動偵測掃描架邊緣的邊緣限值</translation>
    </message>
    <message>
        <source>CD control setup data: reverse orientation of scanner profile</source>
        <translation>CD 控制設定資料：反轉掃描架曲線方向</translation>
    </message>
    <message>
        <source>CD control setup data: mixing with continuous weighting of scanner profile #1 and #2, 0 means all #1, 1 means all #2</source>
        <translation>CD 控制設定資料：以連續權重混合掃描架曲線 #1 和 #2，0 表示全部為 #1，1 表示全部為 #2</translation>
    </message>
    <message>
        <source>CD control setup data: profile average value for scanner simulation [EU]</source>
        <translation>CD 控制設定資料：掃描架模擬的曲線平均值 [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: number of edge databoxes forced to zero for scanner simulation profile</source>
        <translation>CD 控制設定資料：掃描架模擬曲線中強制為零的邊緣資料箱數</translation>
    </message>
    <message>
        <source>CD control setup data: random noise value for scanner simulation [EU]</source>
        <translation>CD 控制設定資料：掃描架模擬的隨機雜訊值 [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: random walk value for scanner simulation [EU]</source>
        <translation>CD 控制設定資料：掃描架模擬的隨機漫步值 [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: random bump value for scanner simulation [EU]</source>
        <translation>CD 控制設定資料：掃描架模擬的隨機階躍值 [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: lower side response databox offset for the simulation model</source>
        <translation>CD 控制設定資料：模擬模型的下側響應資料箱偏移</translation>
    </message>
    <message>
        <source>CD control setup data: upper side response databox offset for the simulation model</source>
        <translation>CD 控制設定資料：模擬模型的上側響應資料箱偏移</translation>
    </message>
    <message>
        <source>CD control setup data: scanner simulation cycle time for test of cdcontrol [sec + fraction], 0 disables simulation</source>
        <translation>CD 控制設定資料：用於測試 cdcontrol 的掃描架模擬週期 [秒 + 小數]，0 表示停用模擬</translation>
    </message>
    <message>
        <source>CD control setup data: initialization of CD control simulation scanner profiles and actuator positions</source>
        <translation>CD 控制設定資料：初始化 CD 控制模擬的掃描架曲線和致動器位置</translation>
    </message>
    <message>
        <source>CD control setup data: mapping of the actuator zones to the QCS databoxes</source>
        <translation>CD 控制設定資料：致動器區到 QCS 資料箱的映射</translation>
    </message>
    <message>
        <source>CD control setup data: calculation of the CD control mapping, triggered by changing the value from 0 to 1, typically accomplished by pressing a push button</source>
        <translation>CD 控制設定資料：計算 CD 控制映射，將值從 0 改為 1 時觸發，通常透過按下按鈕完成</translation>
    </message>
    <message>
        <source>CD control setup data: maximum actuator position [%,EU]</source>
        <translation>CD 控制設定資料：致動器最大位置 [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum actuator position [%,EU]</source>
        <translation>CD 控制設定資料：致動器最小位置 [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum position for all actuators if CD control is active [%,EU]</source>
        <translation>CD 控制設定資料：CD 控制啟用時所有致動器的最大位置 [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum position for all actuators if CD control is active [%,EU]</source>
        <translation>CD 控制設定資料：CD 控制啟用時所有致動器的最小位置 [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: average position for all actuators if CD control is active [%,EU]</source>
        <translation>CD 控制設定資料：CD 控制啟用時所有致動器的平均位置 [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: deadband for actuator positioning [%,EU]</source>
        <translation>CD 控制設定資料：致動器定位死區 [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum position difference between adjacent actuator zones [%,EU], 0 disables this feature (default)</source>
        <translation>CD 控制設定資料：相鄰致動器區之間的最大位置差 [%,EU]，0 表示停用此功能（預設）</translation>
    </message>
    <message>
        <source>CD control setup data: maximum bending of slice lip at any actuator zone [%,EU], 0 disables this feature (default)</source>
        <translation>CD 控制設定資料：任一致動器區處堰板的最大彎曲量 [%,EU]，0 表示停用此功能（預設）</translation>
    </message>
    <message>
        <source>CD control setup data: maximum position stepping of any actuator zone [%,EU], 0 disables this feature (default)</source>
        <translation>CD 控制設定資料：任一致動器區的最大位置步距 [%,EU]，0 表示停用此功能（預設）</translation>
    </message>
    <message>
        <source>CD control setup data: operation mode of offsheet actuator zones, 0 = move to minimum position, 1 = no positioning movement, 2 = exactly to last neighbor, 3 = parallel to last neighbor</source>
        <translation>CD 控制設定資料：紙幅外致動器區的運轉模式，0 = 移至最小位置，1 = 不做定位移動，2 = 與最後一個相鄰區完全相同，3 = 與最後一個相鄰區平行</translation>
    </message>
    <message>
        <source>CD control setup data: acceleration mode of the actuator for slow thermal systems, 0 (false) disables, 1 (true) enables</source>
        <translation>CD 控制設定資料：用於慢速熱力系統的致動器加速模式，0（false）停用，1（true）啟用</translation>
    </message>
    <message>
        <source>CD control setup data: flag for no real feedbacks available from actuator system, 0 (false) real feedbacks, 1 (true) no real feedbacks</source>
        <translation>CD 控制設定資料：致動器系統無實際回饋的旗標，0（false）有實際回饋，1（true）無實際回饋</translation>
    </message>
    <message>
        <source>CD control setup data: flag for no real status available from actuator system, 0 (false) real status, 1 (true) no real status</source>
        <translation>CD 控制設定資料：致動器系統無實際狀態的旗標，0（false）有實際狀態，1（true）無實際狀態</translation>
    </message>
    <message>
        <source>CD control setup data: flag for waiting for all actuator zones to be positioned before allowing CD controls to continue, 0 disable, 1 enable</source>
        <translation>CD 控制設定資料：在允許 CD 控制繼續之前等待所有致動器區定位完成的旗標，0 停用，1 啟用</translation>
    </message>
    <message>
        <source>CD control setup data: time constant of actuators [sec], below 100 sec. it&apos;ll be modelled as linear movement and interpreted as units / sec., above with PT1 behavior with this time constant</source>
        <translation>CD 控制設定資料：致動器時間常數 [秒]，低於 100 秒時按線性運動建模並解釋為單位 / 秒，高於時按具有此時間常數的 PT1 特性建模</translation>
    </message>
    <message>
        <source>CD control setup data: cycle time of the underlying actuator system hardware [sec], 0 disabled the calculation / simulation of the actuators</source>
        <translation>CD 控制設定資料：底層致動器系統硬體的週期 [秒]，0 表示停用致動器的計算 / 模擬</translation>
    </message>
    <message>
        <source>CD control setup data: number of steps for the full range of an actuator, e.g. 101 at an resolution of 1% (0 disables)</source>
        <translation>CD 控制設定資料：致動器全行程的步數，例如解析度為 1% 時為 101（0 表示停用）</translation>
    </message>
    <message>
        <source>CD control setup data: value for actuator global mode, 0 = auto, 1 = remote, 2 = manual, 3 = local</source>
        <translation>CD 控制設定資料：致動器全域模式的值，0 = 自動，1 = 遠端，2 = 手動，3 = 現場</translation>
    </message>
    <message>
        <source>CD control setup data: values for actuator zone mode array, 0 = auto, 1 = remote, 2 = manual, 3 = local</source>
        <translation>CD 控制設定資料：致動器區模式陣列的值，0 = 自動，1 = 遠端，2 = 手動，3 = 現場</translation>
    </message>
    <message>
        <source>CD control setup data: scanner profile mode for CD control, 0 = plain profiles mode, 1 = moisture profile mode</source>
        <translation>CD 控制設定資料：CD 控制的掃描架曲線模式，0 = 一般曲線模式，1 = 水分曲線模式</translation>
    </message>
    <message>
        <source>CD control setup data: position optimization mode for CD control, 0 = none, 1 = average, 2 = minimize, 3 = maximize</source>
        <translation>CD 控制設定資料：CD 控制的位置最佳化模式，0 = 無，1 = 平均，2 = 最小化，3 = 最大化</translation>
    </message>
    <message>
        <source>CD control setup data: position optimization controls in [%], 0[%] = absolute optimization mode .. 100[%] = relative optimization mode</source>
        <translation>CD 控制設定資料：位置最佳化控制 [%]，0[%] = 絕對最佳化模式 .. 100[%] = 相對最佳化模式</translation>
    </message>
    <message>
        <source>CD control setup data: smoothing factor for actuator position optimization</source>
        <translation>CD 控制設定資料：致動器位置最佳化的平滑係數</translation>
    </message>
    <message>
        <source>CD control setup data: splitting factor for position optimization with frequency splitting</source>
        <translation>CD 控制設定資料：帶頻率分割的位置最佳化所用分割係數</translation>
    </message>
    <message>
        <source>CD control setup data: table with frequencies / wavelengths to calculate frequency splitting between different actuator systems, for example with 2 moisture CD controls</source>
        <translation>CD 控制設定資料：用於計算不同致動器系統之間頻率分割的頻率 / 波長表，例如有 2 套水分 CD 控制時</translation>
    </message>
    <message>
        <source>CD control setup data: parameter to configure filtering behavior for the filtered profile, &lt; 1 makes it an exponential filter with exactly that filter factor, e.g. 0.2 means 20% of the latest profile, and 80% history. Integer values above 1 will configure it as floating average filtering, with this giving the filter depth</source>
        <translation>CD 控制設定資料：設定濾波曲線濾波方式的參數，&lt; 1 時為恰好採用該濾波係數的指數濾波器，例如 0.2 表示最新曲線占 20%、歷史占 80%。大於 1 的整數值則設定為移動平均濾波，該值即濾波深度</translation>
    </message>
    <message>
        <source>CD control setup data: adaption parameter to configure filtering behavior for the filtered profile, if &lt; 1 and &lt; filtered profile parameter exponential filtering will be adapted between those 2 values, else if &gt; filtered profile parameter adaption of filter depth of the averaging filter will take place between those 2 values</source>
        <translation>CD 控制設定資料：設定濾波曲線濾波方式的自適應參數，若 &lt; 1 且 &lt; 濾波曲線參數，則指數濾波在這 2 個值之間自適應；否則若 &gt; 濾波曲線參數，則平均濾波器的濾波深度在這 2 個值之間自適應</translation>
    </message>
    <message>
        <source>CD control setup data: relative 2-sigma limit to configure automatic switching of filtering depth for the filtered profile, a relative 2-sigma below the limit will increment the filter depth in steps of 2 up to the adaption parameter value, a 2-sigma above the limit will reset the filter depth to the default (4)</source>
        <translation>CD 控制設定資料：用於設定濾波曲線濾波深度自動切換的相對 2-sigma 限值，相對 2-sigma 低於限值時濾波深度以 2 為步距遞增至自適應參數值，高於限值時濾波深度重設為預設值（4）</translation>
    </message>
    <message>
        <source>CD control setup data: CD control sensor delta filter parameter (nbr. zones) for filtering the actual sensor changes due to the current control action</source>
        <translation>CD 控制設定資料：CD 控制感測器增量濾波參數（區數），用於對本次控制動作引起的實際感測器變化進行濾波</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation filter parameter (nbr. zones) for filtering the actual model and sensor changes for correlation calculations</source>
        <translation>CD 控制設定資料：CD 控制相關濾波參數（區數），用於在相關計算中對實際模型變化和感測器變化進行濾波</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation weight limit parameter for filtering the actual weighting profile of the filtered model and sensor delta arrays</source>
        <translation>CD 控制設定資料：CD 控制相關權重限值參數，用於對濾波後模型增量與感測器增量陣列的目前加權曲線進行濾波</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation mode parameter, 0 = Pearson&apos;s, 1 = difference, 2 = squared difference (default)</source>
        <translation>CD 控制設定資料：CD 控制相關計算模式參數，0 = Pearson 相關，1 = 差值，2 = 差值平方（預設）</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation coefficient minimum limit [ 0%..100% ], default 20%</source>
        <translation>CD 控制設定資料：CD 控制相關係數下限 [ 0%..100% ]，預設 20%</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation maximum range for accepting lower and upper center databox values</source>
        <translation>CD 控制設定資料：CD 控制相關計算接受下側和上側中心資料箱值的最大範圍</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation parameter for averaging lower and upper center databox values</source>
        <translation>CD 控制設定資料：CD 控制相關計算中對下側和上側中心資料箱值取平均的參數</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation parameter to enable usage of lower and upper center databox values</source>
        <translation>CD 控制設定資料：CD 控制相關計算中啟用下側和上側中心資料箱值的參數</translation>
    </message>
    <message>
        <source>^^^ starting up alarms &amp; logging ^^^</source>
        <translation>^^^ 正在啟動警報和記錄 ^^^</translation>
    </message>
    <message>
        <source>  LOG     </source>
        <translation>  LOG     </translation>
    </message>
    <message>
        <source>^^^ shutting down alarms &amp; logging ^^^</source>
        <translation>^^^ 正在關閉警報和記錄 ^^^</translation>
    </message>
    <message>
        <source>^^^ CD control simulation is on, the indication is honoured ^^^</source>
        <translation>^^^ CD 控制模擬已開啟，採納此指示 ^^^</translation>
    </message>
    <message>
        <source>*** sheet break indicated by QCS/DCS ***</source>
        <translation>*** QCS/DCS 指示斷紙 ***</translation>
    </message>
    <message>
        <source>^^^ paper on reel indicated by QCS/DCS ^^^</source>
        <translation>^^^ QCS/DCS 指示紙已上捲 ^^^</translation>
    </message>
    <message>
        <source>*** system (beam..) retracted indicated by PLC/DCS ***</source>
        <translation>*** PLC/DCS 指示系統（橫樑..）已退回 ***</translation>
    </message>
    <message>
        <source>^^^ system (beam..) on sheet indicated by PLC/DCS ^^^</source>
        <translation>^^^ PLC/DCS 指示系統（橫樑..）已貼近紙幅 ^^^</translation>
    </message>
    <message>
        <source>*** breaker tripped indicated by PLC/DCS ***</source>
        <translation>*** PLC/DCS 指示斷路器跳脫 ***</translation>
    </message>
    <message>
        <source>^^^ breaker ON indicated by PLC/DCS ^^^</source>
        <translation>^^^ PLC/DCS 指示斷路器投入 ^^^</translation>
    </message>
    <message>
        <source>^^^ first valid scanner profile #2 array after sheet break ^^^</source>
        <translation>^^^ 斷紙後第一個有效的掃描架曲線 #2 陣列 ^^^</translation>
    </message>
    <message>
        <source>^^^ first valid scanner profile array after sheet break ^^^</source>
        <translation>^^^ 斷紙後第一個有效的掃描架曲線陣列 ^^^</translation>
    </message>
    <message>
        <source>*** initializing CD control simulation ***</source>
        <translation>*** 正在初始化 CD 控制模擬 ***</translation>
    </message>
    <message>
        <source>*** grade model value %1 refused for %2, keeping the value in force ***</source>
        <translation>*** 紙種模型值 %1 對 %2 被拒絕，保留目前生效的值 ***</translation>
    </message>
    <message>
        <source>*** grade model bump test zones without a span refused, keeping the zones in force ***</source>
        <translation>*** 沒有跨度的紙種模型階躍測試區被拒絕，保留目前生效的區 ***</translation>
    </message>
    <message>
        <source>*** grade model bump test databoxes without a span refused, keeping the databoxes in force ***</source>
        <translation>*** 沒有跨度的紙種模型階躍測試資料箱被拒絕，保留目前生效的資料箱 ***</translation>
    </message>
    <message>
        <source>^^^ changing to grade with code: &quot;%1&quot; ^^^</source>
        <translation>^^^ 正在切換到代碼為「%1」的紙種 ^^^</translation>
    </message>
    <message>
        <source>*** unknown grade code encountered: &quot;%1&quot; ***</source>
        <translation>*** 遇到未知的紙種代碼：「%1」 ***</translation>
    </message>
    <message>
        <source>*** scanner profile timeout --&gt; sheet break ***</source>
        <translation>*** 掃描架曲線逾時 --&gt; 斷紙 ***</translation>
    </message>
    <message>
        <source>*** scanner profile raw array synchronization failure ***</source>
        <translation>*** 掃描架原始曲線陣列同步失敗 ***</translation>
    </message>
    <message>
        <source>^^^ CD control simulation stands aside, a real actuator link is alive ^^^</source>
        <translation>^^^ 實際致動器連結處於作用中，CD 控制模擬讓位 ^^^</translation>
    </message>
    <message>
        <source>*** actuator link timeout, heart beat stopped ***</source>
        <translation>*** 致動器連結逾時，心跳已停止 ***</translation>
    </message>
    <message>
        <source>*** scanner link timeout, heart beat stopped ***</source>
        <translation>*** 掃描架連結逾時，心跳已停止 ***</translation>
    </message>
</context>
</TS>
