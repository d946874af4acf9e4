<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>cdcontrol::CdControl</name>
    <message>
        <source>General CD Controller</source>
        <translation>Универсальный CD-регулятор</translation>
    </message>
    <message>
        <source>+++ actuator zone #%1 at upper bending limit +++</source>
        <translation>+++ зона исполнительного механизма #%1 на верхнем пределе изгиба +++</translation>
    </message>
    <message>
        <source>+++ actuator zone #%1 at lower bending limit +++</source>
        <translation>+++ зона исполнительного механизма #%1 на нижнем пределе изгиба +++</translation>
    </message>
    <message>
        <source>+++ actuator zone #%1 within bending limit +++</source>
        <translation>+++ зона исполнительного механизма #%1 в пределах изгиба +++</translation>
    </message>
</context>
<context>
    <name>cdcontrol::CdControlInstance</name>
    <message>
        <source>CD control setup data: number of actuator zones</source>
        <translation>CD-регулирование, данные настройки: число зон исполнительных механизмов</translation>
    </message>
    <message>
        <source>CD control setup data: number of databoxes from QCS</source>
        <translation>CD-регулирование, данные настройки: число ячеек профиля от QCS</translation>
    </message>
    <message>
        <source>CD control setup data: number of grade entries of grade table(s), default = 1</source>
        <translation>CD-регулирование, данные настройки: число записей сортов в таблице (таблицах) сортов, по умолчанию = 1</translation>
    </message>
    <message>
        <source>CD control setup data: CD contol actuator type: 0 moisture steam box, 1 moisture water spray, 2 moisture electrical IR, 3 moisture gas heating, 4 weight slice lip head box, 5 weight dilution head box, 6 caliper induction heating, 7 caliper air blow box</source>
        <translation>CD-регулирование, данные настройки: тип исполнительных механизмов CD-регулирования: 0 влажность, пароувлажнительный ящик, 1 влажность, водяное увлажнение, 2 влажность, электрический ИК-нагрев, 3 влажность, газовый нагрев, 4 масса, напорный ящик с губой, 5 масса, напорный ящик с разбавлением, 6 толщина, индукционный нагрев, 7 толщина, воздуходувный ящик</translation>
    </message>
    <message>
        <source>CD control setup data: CD control control mode: 0 static CD control, 1 integrating CD control, 2 dynamic CD control</source>
        <translation>CD-регулирование, данные настройки: режим CD-регулирования: 0 статическое CD-регулирование, 1 интегрирующее CD-регулирование, 2 динамическое CD-регулирование</translation>
    </message>
    <message>
        <source>CD control actual data: actuator link heart beat of all its Ethernet / serial links, increments every actuator polling there is at least some valid communication on all appropriate actuator links</source>
        <translation>CD-регулирование, текущие данные: сигнал активности связи с исполнительными механизмами по всем её каналам Ethernet / последовательным каналам, увеличивается при каждом опросе исполнительных механизмов, если по всем соответствующим каналам есть хотя бы какой-то корректный обмен</translation>
    </message>
    <message>
        <source>CD control actual data: actuator link status OK telling there is at least some valid communication on all appropriate scanner links</source>
        <translation>CD-регулирование, текущие данные: состояние связи с исполнительными механизмами OK: по всем соответствующим каналам сканера есть хотя бы какой-то корректный обмен</translation>
    </message>
    <message>
        <source>CD control actual data: scanner link heart beat of all its Ethernet / serial links, increments every actuator polling there is at least some valid communication on all appropriate scanner links</source>
        <translation>CD-регулирование, текущие данные: сигнал активности связи со сканером по всем её каналам Ethernet / последовательным каналам, увеличивается при каждом опросе исполнительных механизмов, если по всем соответствующим каналам сканера есть хотя бы какой-то корректный обмен</translation>
    </message>
    <message>
        <source>CD control actual data: scanner link status OK telling there is at least some valid communication on all appropriate scanner links</source>
        <translation>CD-регулирование, текущие данные: состояние связи со сканером OK: по всем соответствующим каналам сканера есть хотя бы какой-то корректный обмен</translation>
    </message>
    <message>
        <source>CD control setup data: setup items required for this plugin</source>
        <translation>CD-регулирование, данные настройки: параметры настройки, необходимые этому модулю</translation>
    </message>
    <message>
        <source>CD control actual data: machine speed of the paper / board machine at the reel [m/min,EU]</source>
        <translation>CD-регулирование, текущие данные: скорость бумаго- / картоноделательной машины на накате [m/min,EU]</translation>
    </message>
    <message>
        <source>CD control actual data: reel number given by the PPS/MIS or alike</source>
        <translation>CD-регулирование, текущие данные: номер тамбура от PPS/MIS или аналогичной системы</translation>
    </message>
    <message>
        <source>CD control actual data: reel turnup signal, active on rising edge 0-&gt;1</source>
        <translation>CD-регулирование, текущие данные: сигнал смены тамбура, активен по переднему фронту 0-&gt;1</translation>
    </message>
    <message>
        <source>CD control actual data: maximum number of scans of a reel to be accepted for the reel statistics</source>
        <translation>CD-регулирование, текущие данные: максимальное число сканов тамбура, принимаемых в статистику тамбура</translation>
    </message>
    <message>
        <source>CD control actual data: minimum number of scans of a reel to be accepted for the reel statistics</source>
        <translation>CD-регулирование, текущие данные: минимальное число сканов тамбура для принятия в статистику тамбура</translation>
    </message>
    <message>
        <source>CD control actual data: transport delay time of the paper / board machine due to transport through the machine [s]</source>
        <translation>CD-регулирование, текущие данные: транспортное запаздывание бумаго- / картоноделательной машины из-за прохождения через машину [s]</translation>
    </message>
    <message>
        <source>CD control actual data: remaining delay time of the paper / board machine due to transport through the machine [s]</source>
        <translation>CD-регулирование, текущие данные: оставшееся время запаздывания бумаго- / картоноделательной машины из-за прохождения через машину [s]</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile timeout flag for indicating sheet break condition</source>
        <translation>CD-регулирование, текущие данные: флаг тайм-аута профиля сканера, указывает на обрыв полотна</translation>
    </message>
    <message>
        <source>CD control actual data: pressure difference between low and high consistency headers</source>
        <translation>CD-регулирование, текущие данные: перепад давления между коллекторами низкой и высокой концентрации</translation>
    </message>
    <message>
        <source>CD control actual data: measured dilution flow to low consistency header</source>
        <translation>CD-регулирование, текущие данные: измеренный расход разбавления в коллектор низкой концентрации</translation>
    </message>
    <message>
        <source>CD control actual data: measured / calculated flow to high consistency header or total headbox flow</source>
        <translation>CD-регулирование, текущие данные: измеренный / рассчитанный расход в коллектор высокой концентрации или общий расход напорного ящика</translation>
    </message>
    <message>
        <source>CD control actual data: flow ratio between low and high consistency headers</source>
        <translation>CD-регулирование, текущие данные: соотношение расходов коллекторов низкой и высокой концентрации</translation>
    </message>
    <message>
        <source>CD control actual data: actuator system (beam..) has been retracted from web and thus not in operation anymore</source>
        <translation>CD-регулирование, текущие данные: система исполнительных механизмов (балка..) отведена от полотна и больше не работает</translation>
    </message>
    <message>
        <source>CD control actual data: actuator breaker tripped, this applies mainly to air blow boxes and infrared heaters</source>
        <translation>CD-регулирование, текущие данные: сработал автоматический выключатель исполнительного механизма, касается в основном воздуходувных ящиков и ИК-нагревателей</translation>
    </message>
    <message>
        <source>CD control actual data: sum of all actuator responses across the web, all actuators moving by the same amount to the same direction</source>
        <translation>CD-регулирование, текущие данные: сумма откликов всех исполнительных механизмов по ширине полотна, все механизмы смещаются на одну величину в одном направлении</translation>
    </message>
    <message>
        <source>CD control actual data: difference of all actuator responses across the web, all actuators moving by the same amount to the opposite directions</source>
        <translation>CD-регулирование, текущие данные: разность откликов всех исполнительных механизмов по ширине полотна, все механизмы смещаются на одну величину в противоположных направлениях</translation>
    </message>
    <message>
        <source>CD control actual data: statistics information of the actuator response array</source>
        <translation>CD-регулирование, текущие данные: статистические данные массива отклика исполнительного механизма</translation>
    </message>
    <message>
        <source>CD control actual data: array holding the actuator response function</source>
        <translation>CD-регулирование, текущие данные: массив с функцией отклика исполнительного механизма</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of the relative shrinkage profile across the web [%]</source>
        <translation>CD-регулирование, текущие данные: статистические данные профиля относительной усадки по ширине полотна [%]</translation>
    </message>
    <message>
        <source>CD control actual data: relative shrinkage profile across the web [%]</source>
        <translation>CD-регулирование, текущие данные: профиль относительной усадки по ширине полотна [%]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator setpoint array holding the real setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-регулирование, текущие данные: статистические данные массива уставок исполнительных механизмов с фактическими заданными положениями всех зон CD по ширине полотна [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator setpoint array holding the real setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-регулирование, текущие данные: массив уставок исполнительных механизмов с фактическими заданными положениями всех зон CD по ширине полотна [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator setpoint array holding the setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-регулирование, текущие данные: статистические данные массива уставок исполнительных механизмов с заданными положениями всех зон CD по ширине полотна [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator setpoint array holding the setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-регулирование, текущие данные: массив уставок исполнительных механизмов с заданными положениями всех зон CD по ширине полотна [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator feedback array holding the real feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-регулирование, текущие данные: статистические данные массива обратной связи исполнительных механизмов с фактическими положениями всех зон CD по обратной связи по ширине полотна [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator feedback array holding the real feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-регулирование, текущие данные: массив обратной связи исполнительных механизмов с фактическими положениями всех зон CD по обратной связи по ширине полотна [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator feedback array holding the feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-регулирование, текущие данные: статистические данные массива обратной связи исполнительных механизмов с положениями всех зон CD по обратной связи по ширине полотна [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator feedback array holding the feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-регулирование, текущие данные: массив обратной связи исполнительных механизмов с положениями всех зон CD по обратной связи по ширине полотна [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator feedback history holding the history of feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-регулирование, текущие данные: история обратной связи исполнительных механизмов с историей положений всех зон CD по обратной связи по ширине полотна [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator array holding the calculated slice lip geometry based on the positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-регулирование, текущие данные: массив исполнительных механизмов с рассчитанной геометрией губы напорного ящика на основе положений всех зон CD по ширине полотна [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator array holding the calculated slice lip bending based on the positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-регулирование, текущие данные: массив исполнительных механизмов с рассчитанным изгибом губы напорного ящика на основе положений всех зон CD по ширине полотна [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: values for actuator zone in local mode array, true = local, false = any other mode</source>
        <translation>CD-регулирование, текущие данные: значения массива зон исполнительных механизмов в местном режиме, true = местный, false = любой другой режим</translation>
    </message>
    <message>
        <source>CD control actual data: values of actuator zone status array, bit0 = zone disabled, bit1 = zone failure, bit2 = positioning error, bit3 = spare error, bit4/5 = upper/lower actuator limit, bit6/7 = upper/lower control limit, bit8/9 = upper/lower bend limit</source>
        <translation>CD-регулирование, текущие данные: значения массива состояния зон исполнительных механизмов, bit0 = зона отключена, bit1 = отказ зоны, bit2 = ошибка позиционирования, bit3 = резервная ошибка, bit4/5 = верхний/нижний предел механизма, bit6/7 = верхний/нижний предел регулирования, bit8/9 = верхний/нижний предел изгиба</translation>
    </message>
    <message>
        <source>CD control actual data: values of real actuator zone status array, 0 = zone OK, bit1 = zone FAILED, bit2 = zone POSERROR</source>
        <translation>CD-регулирование, текущие данные: значения массива фактического состояния зон исполнительных механизмов, 0 = зона OK, bit1 = зона FAILED, bit2 = зона POSERROR</translation>
    </message>
    <message>
        <source>CD control actual data: history of actuator zone status array, bit0 = zone disabled, bit1 = zone failure, bit2 = positioning error, bit3 = spare error, bit4/5 = upper/lower actuator limit, bit6/7 = upper/lower control limit, bit8/9 = upper/lower bend limit</source>
        <translation>CD-регулирование, текущие данные: история массива состояния зон исполнительных механизмов, bit0 = зона отключена, bit1 = отказ зоны, bit2 = ошибка позиционирования, bit3 = резервная ошибка, bit4/5 = верхний/нижний предел механизма, bit6/7 = верхний/нижний предел регулирования, bit8/9 = верхний/нижний предел изгиба</translation>
    </message>
    <message>
        <source>CD control actual data: history of actuator zone mode array, 0 = auto, 1 = remote, 2 = manual, 3 = local</source>
        <translation>CD-регулирование, текущие данные: история массива режимов зон исполнительных механизмов, 0 = автоматический, 1 = дистанционный, 2 = ручной, 3 = местный</translation>
    </message>
    <message>
        <source>CD control setup data: texts to describe each of the stored actuator setpoint arrays, will be displayed to describe the selected stored actuator setpoint array</source>
        <translation>CD-регулирование, данные настройки: тексты с описанием каждого из сохранённых массивов уставок исполнительных механизмов, отображаются для описания выбранного сохранённого массива уставок</translation>
    </message>
    <message>
        <source>CD control setup data: index into mapped target profile array, for addressing one out of many target profiles</source>
        <translation>CD-регулирование, данные настройки: индекс в массиве сопоставленных целевых профилей для выбора одного из нескольких целевых профилей</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of stored actuator setpoint array holding the stored actuator setpoints used for backup / recovery</source>
        <translation>CD-регулирование, текущие данные: статистические данные сохранённого массива уставок исполнительных механизмов для резервного копирования / восстановления</translation>
    </message>
    <message>
        <source>CD control actual data: stored actuator setpoint array holding the stored actuator setpoints used for backup / recovery</source>
        <translation>CD-регулирование, текущие данные: сохранённый массив уставок исполнительных механизмов для резервного копирования / восстановления</translation>
    </message>
    <message>
        <source>CD control actual data: load setpoints from selected stored actuator setpoint array</source>
        <translation>CD-регулирование, текущие данные: загрузить уставки из выбранного сохранённого массива уставок</translation>
    </message>
    <message>
        <source>CD control actual data: save setpoints to selected stored actuator setpoint array</source>
        <translation>CD-регулирование, текущие данные: сохранить уставки в выбранный сохранённый массив уставок</translation>
    </message>
    <message>
        <source>CD control actual data: scanner position telling where the scanner is actually scanning</source>
        <translation>CD-регулирование, текущие данные: положение сканера, показывает, где сканер сейчас сканирует</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile raw array holding the raw scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD-регулирование, текущие данные: массив необработанного профиля сканера с необработанными измеренными значениями соответствующего датчика по ширине полотна</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile raw flags holding the information about validity of individual databoxes of the appropriate sensor across the web, 0 = valid</source>
        <translation>CD-регулирование, текущие данные: флаги необработанного профиля сканера с информацией о достоверности отдельных ячеек профиля соответствующего датчика по ширине полотна, 0 = достоверно</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile validity information telling the scanner (raw) profile data is valid and usable</source>
        <translation>CD-регулирование, текущие данные: признак достоверности профиля сканера: (необработанные) данные профиля сканера достоверны и пригодны</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile #2 raw array holding the raw scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD-регулирование, текущие данные: массив необработанного профиля сканера #2 с необработанными измеренными значениями соответствующего датчика по ширине полотна</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile #2 raw flags holding the information about validity of individual databoxes of the appropriate sensor across the web, 0 = valid</source>
        <translation>CD-регулирование, текущие данные: флаги необработанного профиля сканера #2 с информацией о достоверности отдельных ячеек профиля соответствующего датчика по ширине полотна, 0 = достоверно</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile #2 validity information telling the scanner (raw) profile data is valid and usable</source>
        <translation>CD-регулирование, текущие данные: признак достоверности профиля сканера #2: (необработанные) данные профиля сканера достоверны и пригодны</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of scanner profile array holding the scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD-регулирование, текущие данные: статистические данные массива профиля сканера с измеренными значениями соответствующего датчика по ширине полотна</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile array holding the scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD-регулирование, текущие данные: массив профиля сканера с измеренными значениями соответствующего датчика по ширине полотна</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile history holding the history of scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD-регулирование, текущие данные: история профиля сканера с историей измеренных значений соответствующего датчика по ширине полотна</translation>
    </message>
    <message>
        <source>CD control actual data: adjusted scanner profile array holding the scanner measurement values minus the target profile of the appropriate sensor across the web</source>
        <translation>CD-регулирование, текущие данные: скорректированный массив профиля сканера с измеренными значениями за вычетом целевого профиля соответствующего датчика по ширине полотна</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile 2D statistics of the scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD-регулирование, текущие данные: двумерная статистика профиля сканера по измеренным значениям соответствующего датчика по ширине полотна</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile 2D statistics history of the scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD-регулирование, текущие данные: история двумерной статистики профиля сканера по измеренным значениям соответствующего датчика по ширине полотна</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of filtered profile array holding the filtered values of the appropriate sensor across the web</source>
        <translation>CD-регулирование, текущие данные: статистические данные массива отфильтрованного профиля с отфильтрованными значениями соответствующего датчика по ширине полотна</translation>
    </message>
    <message>
        <source>CD control actual data: filtered profile array holding the filtered values of the appropriate sensor across the web</source>
        <translation>CD-регулирование, текущие данные: массив отфильтрованного профиля с отфильтрованными значениями соответствующего датчика по ширине полотна</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of mapped profile array holding the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD-регулирование, текущие данные: статистические данные массива сопоставленного профиля с сопоставленными (и отфильтрованными..) значениями соответствующего датчика по ширине полотна</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile array holding the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD-регулирование, текущие данные: массив сопоставленного профиля с сопоставленными (и отфильтрованными..) значениями соответствующего датчика по ширине полотна</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile history holding the history of the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD-регулирование, текущие данные: история сопоставленного профиля с историей сопоставленных (и отфильтрованных..) значений соответствующего датчика по ширине полотна</translation>
    </message>
    <message>
        <source>CD control actual data: adjusted mapped profile array holding the mapped (and filtered..) values minus the target profile of the appropriate sensor across the web</source>
        <translation>CD-регулирование, текущие данные: скорректированный массив сопоставленного профиля с сопоставленными (и отфильтрованными..) значениями за вычетом целевого профиля соответствующего датчика по ширине полотна</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile 2D statistics of the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD-регулирование, текущие данные: двумерная статистика сопоставленного профиля по сопоставленным (и отфильтрованным..) значениям соответствующего датчика по ширине полотна</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile 2D statistics history of the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD-регулирование, текущие данные: история двумерной статистики сопоставленного профиля по сопоставленным (и отфильтрованным..) значениям соответствующего датчика по ширине полотна</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of mapped error profile array holding the mapped (and filtered..) values of the error profile used for CD controls</source>
        <translation>CD-регулирование, текущие данные: статистические данные массива сопоставленного профиля рассогласования с сопоставленными (и отфильтрованными..) значениями профиля рассогласования для CD-регулирования</translation>
    </message>
    <message>
        <source>CD control actual data: mapped error profile array holding the mapped (and filtered..) values of the error profile used for CD controls</source>
        <translation>CD-регулирование, текущие данные: массив сопоставленного профиля рассогласования с сопоставленными (и отфильтрованными..) значениями профиля рассогласования для CD-регулирования</translation>
    </message>
    <message>
        <source>CD control setup data: texts to describe each of the mapped target profiles, will be displayed to describe the selected target profile</source>
        <translation>CD-регулирование, данные настройки: тексты с описанием каждого из сопоставленных целевых профилей, отображаются для описания выбранного целевого профиля</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of mapped target profile array holding the mapped target profile used for CD controls</source>
        <translation>CD-регулирование, текущие данные: статистические данные массива сопоставленного целевого профиля, используемого для CD-регулирования</translation>
    </message>
    <message>
        <source>CD control actual data: mapped target profile array holding the mapped target profile used for CD controls</source>
        <translation>CD-регулирование, текущие данные: массив сопоставленного целевого профиля, используемого для CD-регулирования</translation>
    </message>
    <message>
        <source>CD control actual data: clear mapped target profile array, e.g. reset all its actual data to 0</source>
        <translation>CD-регулирование, текущие данные: очистить массив сопоставленного целевого профиля, т. е. обнулить все его текущие значения</translation>
    </message>
    <message>
        <source>CD control actual data: sample mapped target profile array, e.g. take a snapshot of the actual mapped profile and take it for the new target</source>
        <translation>CD-регулирование, текущие данные: взять выборку для массива сопоставленного целевого профиля, т. е. сделать снимок текущего сопоставленного профиля и принять его за новую цель</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control target profile array holding the target profile used for CD controls</source>
        <translation>CD-регулирование, текущие данные: статистические данные массива целевого профиля CD-регулирования, используемого для CD-регулирования</translation>
    </message>
    <message>
        <source>CD control actual data: CD control target profile array holding the target profile used for CD controls</source>
        <translation>CD-регулирование, текущие данные: массив целевого профиля CD-регулирования, используемого для CD-регулирования</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control error profile array holding the actual error profile before the current control action</source>
        <translation>CD-регулирование, текущие данные: статистические данные массива профиля рассогласования CD-регулирования с текущим профилем рассогласования до текущего управляющего воздействия</translation>
    </message>
    <message>
        <source>CD control actual data: CD control error profile array holding the actual error profile before the current control action</source>
        <translation>CD-регулирование, текущие данные: массив профиля рассогласования CD-регулирования с текущим профилем рассогласования до текущего управляющего воздействия</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control position delta array holding the actuator position changes due to the current control action</source>
        <translation>CD-регулирование, текущие данные: статистические данные массива приращений положения CD-регулирования с изменениями положений исполнительных механизмов от текущего управляющего воздействия</translation>
    </message>
    <message>
        <source>CD control actual data: CD control position delta array holding the actuator position changes due to the current control action</source>
        <translation>CD-регулирование, текущие данные: массив приращений положения CD-регулирования с изменениями положений исполнительных механизмов от текущего управляющего воздействия</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control remaining error array holding the error profile which is expected to remain after the current control action</source>
        <translation>CD-регулирование, текущие данные: статистические данные массива остаточного рассогласования CD-регулирования с профилем рассогласования, ожидаемым после текущего управляющего воздействия</translation>
    </message>
    <message>
        <source>CD control actual data: CD control remaining error array holding the error profile which is expected to remain after the current control action</source>
        <translation>CD-регулирование, текущие данные: массив остаточного рассогласования CD-регулирования с профилем рассогласования, ожидаемым после текущего управляющего воздействия</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control model delta array holding the expected sensor changes due to the current control action</source>
        <translation>CD-регулирование, текущие данные: статистические данные массива модельных приращений CD-регулирования с ожидаемыми изменениями показаний датчика от текущего управляющего воздействия</translation>
    </message>
    <message>
        <source>CD control actual data: CD control model delta array holding the expected sensor changes due to the current control action</source>
        <translation>CD-регулирование, текущие данные: массив модельных приращений CD-регулирования с ожидаемыми изменениями показаний датчика от текущего управляющего воздействия</translation>
    </message>
    <message>
        <source>CD control actual data: CD control model delta filtered array holding the expected filtered sensor changes due to the current control action</source>
        <translation>CD-регулирование, текущие данные: отфильтрованный массив модельных приращений CD-регулирования с ожидаемыми отфильтрованными изменениями показаний датчика от текущего управляющего воздействия</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control sensor delta array holding the actual sensor changes due to the current control action</source>
        <translation>CD-регулирование, текущие данные: статистические данные массива приращений датчика CD-регулирования с фактическими изменениями показаний датчика от текущего управляющего воздействия</translation>
    </message>
    <message>
        <source>CD control actual data: CD control sensor delta array holding the actual sensor changes due to the current control action</source>
        <translation>CD-регулирование, текущие данные: массив приращений датчика CD-регулирования с фактическими изменениями показаний датчика от текущего управляющего воздействия</translation>
    </message>
    <message>
        <source>CD control actual data: CD control sensor delta filtered array holding the actual filtered sensor changes due to the current control action</source>
        <translation>CD-регулирование, текущие данные: отфильтрованный массив приращений датчика CD-регулирования с фактическими отфильтрованными изменениями показаний датчика от текущего управляющего воздействия</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation weight array holding the actual weighting profile of the filtered model and sensor delta arrays</source>
        <translation>CD-регулирование, текущие данные: массив весов корреляции CD-регулирования с текущим весовым профилем отфильтрованных массивов модельных приращений и приращений датчика</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient array holding the correlation coefficients for sensor and model data cross correlation</source>
        <translation>CD-регулирование, текущие данные: массив коэффициентов корреляции CD-регулирования с коэффициентами взаимной корреляции данных датчика и модели</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation clear all correlation coefficient calculation trends</source>
        <translation>CD-регулирование, текущие данные: корреляция CD-регулирования: очистить все тренды расчёта коэффициента корреляции</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation calculation time stamp holding the trend axis for the correlation coefficient being identified</source>
        <translation>CD-регулирование, текущие данные: метка времени расчёта корреляции CD-регулирования с осью тренда для определяемого коэффициента корреляции</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the correlation coefficient being identified</source>
        <translation>CD-регулирование, текущие данные: результат расчёта коэффициента корреляции CD-регулирования с трендом определяемого коэффициента корреляции</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the lower raw databox being identified</source>
        <translation>CD-регулирование, текущие данные: результат расчёта коэффициента корреляции CD-регулирования с трендом определяемой нижней необработанной ячейки профиля</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the lower filtered databox being identified</source>
        <translation>CD-регулирование, текущие данные: результат расчёта коэффициента корреляции CD-регулирования с трендом определяемой нижней отфильтрованной ячейки профиля</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the upper raw databox being identified</source>
        <translation>CD-регулирование, текущие данные: результат расчёта коэффициента корреляции CD-регулирования с трендом определяемой верхней необработанной ячейки профиля</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the upper filtered databox being identified</source>
        <translation>CD-регулирование, текущие данные: результат расчёта коэффициента корреляции CD-регулирования с трендом определяемой верхней отфильтрованной ячейки профиля</translation>
    </message>
    <message>
        <source>CD control actual data: value of the CD control counter, normally counting down and then relaoding to the advised filter depth</source>
        <translation>CD-регулирование, текущие данные: значение счётчика CD-регулирования, обычно считает вниз, а затем перезагружается рекомендуемой глубиной фильтра</translation>
    </message>
    <message>
        <source>CD control actual data: value of the CD control adaptive gain telling how much actuators position change will be caused by a sensor value change</source>
        <translation>CD-регулирование, текущие данные: значение адаптивного коэффициента усиления CD-регулирования, показывает, насколько изменится положение исполнительных механизмов при изменении показания датчика</translation>
    </message>
    <message>
        <source>CD control actual data: Impact feedbacks holding the position feedbacks of all CD actuator zones across the web [%,EU]</source>
        <translation>CD-регулирование, текущие данные: обратные связи Impact с обратными связями по положению всех зон CD по ширине полотна [%,EU]</translation>
    </message>
    <message>
        <source>CD control actual data: Impact setpoints holding the position setpoints of all CD actuator zones across the web [%,EU]</source>
        <translation>CD-регулирование, текущие данные: уставки Impact с уставками положения всех зон CD по ширине полотна [%,EU]</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone modes of all CD actuator zones across the web, 0 = false = AUTO, 1 = true = MANUAL</source>
        <translation>CD-регулирование, текущие данные: режимы зон Impact всех зон CD по ширине полотна, 0 = false = AUTO, 1 = true = MANUAL</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone status of all CD actuator zones across the web, 0 = false = OK, 1 = true = FAILED</source>
        <translation>CD-регулирование, текущие данные: состояние зон Impact всех зон CD по ширине полотна, 0 = false = OK, 1 = true = FAILED</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone open circuit of all CD actuator zones across the web, 0 = false = OK, 1 = true = OPEN CIRCUIT</source>
        <translation>CD-регулирование, текущие данные: обрыв цепи зон Impact всех зон CD по ширине полотна, 0 = false = OK, 1 = true = OPEN CIRCUIT</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone short circuit of all CD actuator zones across the web, 0 = false = OK, 1 = true = SHORT CIRCUIT</source>
        <translation>CD-регулирование, текущие данные: короткое замыкание зон Impact всех зон CD по ширине полотна, 0 = false = OK, 1 = true = SHORT CIRCUIT</translation>
    </message>
    <message>
        <source>CD control setup data: verbose level for debug messages: 0 quiet, 1 normal, 2 extensive</source>
        <translation>CD-регулирование, данные настройки: уровень подробности отладочных сообщений: 0 без сообщений, 1 обычный, 2 подробный</translation>
    </message>
    <message>
        <source>CD control setup data: name of this Tarn product</source>
        <translation>CD-регулирование, данные настройки: название этого продукта Tarn</translation>
    </message>
    <message>
        <source>CD control setup data: name of this customer specific installation</source>
        <translation>CD-регулирование, данные настройки: название этой установки заказчика</translation>
    </message>
    <message>
        <source>CD control setup data: length of web from actuator to scanner [m,EU]</source>
        <translation>CD-регулирование, данные настройки: длина полотна от исполнительного механизма до сканера [m,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: flow ratio calculation mode, 0 = pressure diff., 1 = flow ratio LC / HC, 2 = flow ratio LC / HEADBOX, 3 = flow ratio %</source>
        <translation>CD-регулирование, данные настройки: способ расчёта соотношения расходов, 0 = перепад давления, 1 = соотношение расходов LC / HC, 2 = соотношение расходов LC / HEADBOX, 3 = соотношение расходов %</translation>
    </message>
    <message>
        <source>CD control setup data: flow ratio reference automatically holding the flow ratio when relative gain got set</source>
        <translation>CD-регулирование, данные настройки: опорное соотношение расходов, автоматически хранит соотношение расходов на момент задания относительного коэффициента усиления</translation>
    </message>
    <message>
        <source>CD control setup data: low side zone used for a bump test</source>
        <translation>CD-регулирование, данные настройки: зона нижней стороны для ступенчатого теста</translation>
    </message>
    <message>
        <source>CD control setup data: high side zone used for a bump test</source>
        <translation>CD-регулирование, данные настройки: зона верхней стороны для ступенчатого теста</translation>
    </message>
    <message>
        <source>CD control setup data: low side response databox of a bump test</source>
        <translation>CD-регулирование, данные настройки: ячейка профиля отклика нижней стороны при ступенчатом тесте</translation>
    </message>
    <message>
        <source>CD control setup data: high side response databox of a bump test</source>
        <translation>CD-регулирование, данные настройки: ячейка профиля отклика верхней стороны при ступенчатом тесте</translation>
    </message>
    <message>
        <source>CD control setup data: actuator relative gain = actuator zone change related to profile change, both given in appropriate engineering units</source>
        <translation>CD-регулирование, данные настройки: относительный коэффициент усиления исполнительного механизма = изменение зоны механизма относительно изменения профиля, оба в соответствующих технических единицах</translation>
    </message>
    <message>
        <source>CD control setup data: actuator gain reference automatically holding the profile average when relative gain got set</source>
        <translation>CD-регулирование, данные настройки: опорное значение усиления исполнительного механизма, автоматически хранит среднее значение профиля на момент задания относительного коэффициента усиления</translation>
    </message>
    <message>
        <source>CD control setup data: relative width of actuator zone response, e.g. if the width of one actuator zone is 4&quot;, and the total width of the response on the web is 12&quot;, then the response width will be 3.0</source>
        <translation>CD-регулирование, данные настройки: относительная ширина отклика зоны исполнительного механизма, например, если ширина одной зоны 4&quot;, а общая ширина отклика на полотне 12&quot;, то ширина отклика равна 3.0</translation>
    </message>
    <message>
        <source>CD control setup data: mode for actuator zone response curve generation, mode = 0 uses a cosine function, mode = 1 uses a specially tailored polynome function</source>
        <translation>CD-регулирование, данные настройки: режим построения кривой отклика зоны исполнительного механизма, mode = 0 использует косинусную функцию, mode = 1 специально подобранную полиномиальную функцию</translation>
    </message>
    <message>
        <source>CD control setup data: physical width of an actuator zone [mm,EU]</source>
        <translation>CD-регулирование, данные настройки: физическая ширина зоны исполнительного механизма [mm,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: physical width of a single databox [mm,EU]</source>
        <translation>CD-регулирование, данные настройки: физическая ширина одной ячейки профиля [mm,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: width of an edge actuator zone relative to a normal actuator zone [%]</source>
        <translation>CD-регулирование, данные настройки: ширина краевой зоны исполнительного механизма относительно обычной зоны [%]</translation>
    </message>
    <message>
        <source>CD control setup data: number of edge actuator zones per side with different width</source>
        <translation>CD-регулирование, данные настройки: число краевых зон исполнительных механизмов с другой шириной на каждой стороне</translation>
    </message>
    <message>
        <source>CD control setup data: order of polynome for smoothing the shrinkage</source>
        <translation>CD-регулирование, данные настройки: порядок полинома для сглаживания усадки</translation>
    </message>
    <message>
        <source>CD control setup data: relative shrinkage at the edges of the web</source>
        <translation>CD-регулирование, данные настройки: относительная усадка на кромках полотна</translation>
    </message>
    <message>
        <source>CD control setup data: number of grade models of model prameter tables, default = 1</source>
        <translation>CD-регулирование, данные настройки: число моделей сортов в таблицах параметров моделей, по умолчанию = 1</translation>
    </message>
    <message>
        <source>CD control setup data: grade code table keeping the grade codes of all possible grades</source>
        <translation>CD-регулирование, данные настройки: таблица кодов сортов с кодами всех возможных сортов</translation>
    </message>
    <message>
        <source>CD control setup data: grade enable models table telling which of the models are enabled</source>
        <translation>CD-регулирование, данные настройки: таблица включения моделей сортов, показывает, какие модели включены</translation>
    </message>
    <message>
        <source>CD control setup data: grade general (index) table holding the indices to the general models for all possible grades</source>
        <translation>CD-регулирование, данные настройки: таблица (индексов) общих моделей сортов с индексами общих моделей для всех возможных сортов</translation>
    </message>
    <message>
        <source>CD control setup data: grade response (index) table holding the indices to the response models for all possible grades</source>
        <translation>CD-регулирование, данные настройки: таблица (индексов) моделей отклика сортов с индексами моделей отклика для всех возможных сортов</translation>
    </message>
    <message>
        <source>CD control setup data: grade mapping (index) table holding the indices to the mapping models for all possible grades</source>
        <translation>CD-регулирование, данные настройки: таблица (индексов) моделей сопоставления сортов с индексами моделей сопоставления для всех возможных сортов</translation>
    </message>
    <message>
        <source>CD control setup data: grade general model table holding the parameters of all general models</source>
        <translation>CD-регулирование, данные настройки: таблица общих моделей сортов с параметрами всех общих моделей</translation>
    </message>
    <message>
        <source>CD control setup data: grade response model table holding the parameters of all response models</source>
        <translation>CD-регулирование, данные настройки: таблица моделей отклика сортов с параметрами всех моделей отклика</translation>
    </message>
    <message>
        <source>CD control setup data: grade mapping model table holding the parameters of all mapping models</source>
        <translation>CD-регулирование, данные настройки: таблица моделей сопоставления сортов с параметрами всех моделей сопоставления</translation>
    </message>
    <message>
        <source>CD control setup data: grade general index holding the current index to the general model table</source>
        <translation>CD-регулирование, данные настройки: общий индекс сорта с текущим индексом в таблице общих моделей</translation>
    </message>
    <message>
        <source>CD control setup data: grade response index holding the current index to the response model table</source>
        <translation>CD-регулирование, данные настройки: индекс отклика сорта с текущим индексом в таблице моделей отклика</translation>
    </message>
    <message>
        <source>CD control setup data: grade mapping index holding the current index to the mapping model table</source>
        <translation>CD-регулирование, данные настройки: индекс сопоставления сорта с текущим индексом в таблице моделей сопоставления</translation>
    </message>
    <message>
        <source>CD control setup data: grade current index into grade table(s), default = 0</source>
        <translation>CD-регулирование, данные настройки: текущий индекс сорта в таблице (таблицах) сортов, по умолчанию = 0</translation>
    </message>
    <message>
        <source>CD control setup data: grade current code to automatically select an index of the grade table(s)</source>
        <translation>CD-регулирование, данные настройки: текущий код сорта для автоматического выбора индекса в таблице (таблицах) сортов</translation>
    </message>
    <message>
        <source>CD control setup data: scanner profile timeout for sheet break detection, 0 disables [s]</source>
        <translation>CD-регулирование, данные настройки: тайм-аут профиля сканера для обнаружения обрыва полотна, 0 отключает [s]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum scanner profile average and individual profile values [EU]</source>
        <translation>CD-регулирование, данные настройки: максимальное среднее значение и отдельные значения профиля сканера [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum scanner profile average and individual profile values [EU]</source>
        <translation>CD-регулирование, данные настройки: минимальное среднее значение и отдельные значения профиля сканера [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum acceptable relative 2-sigma value for scanner profile [%]</source>
        <translation>CD-регулирование, данные настройки: максимально допустимое относительное значение 2-сигма профиля сканера [%]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum acceptable width of scanner profile in percent of total [%]</source>
        <translation>CD-регулирование, данные настройки: минимально допустимая ширина профиля сканера в процентах от общей [%]</translation>
    </message>
    <message>
        <source>CD control setup data: edge limit for automatic detection of scanner edges out of the raw data</source>
        <translation>CD-регулирование, данные настройки: граница кромки для автоматического определения кромок сканера по необработанным данным</translation>
    </message>
    <message>
        <source>CD control setup data: reverse orientation of scanner profile</source>
        <translation>CD-регулирование, данные настройки: обратная ориентация профиля сканера</translation>
    </message>
    <message>
        <source>CD control setup data: mixing with continuous weighting of scanner profile #1 and #2, 0 means all #1, 1 means all #2</source>
        <translation>CD-регулирование, данные настройки: смешивание профилей сканера #1 и #2 с плавным весом, 0 означает только #1, 1 означает только #2</translation>
    </message>
    <message>
        <source>CD control setup data: profile average value for scanner simulation [EU]</source>
        <translation>CD-регулирование, данные настройки: среднее значение профиля для имитации сканера [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: number of edge databoxes forced to zero for scanner simulation profile</source>
        <translation>CD-регулирование, данные настройки: число краевых ячеек профиля, принудительно обнуляемых в профиле имитации сканера</translation>
    </message>
    <message>
        <source>CD control setup data: random noise value for scanner simulation [EU]</source>
        <translation>CD-регулирование, данные настройки: значение случайного шума для имитации сканера [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: random walk value for scanner simulation [EU]</source>
        <translation>CD-регулирование, данные настройки: значение случайного блуждания для имитации сканера [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: random bump value for scanner simulation [EU]</source>
        <translation>CD-регулирование, данные настройки: значение случайных скачков для имитации сканера [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: lower side response databox offset for the simulation model</source>
        <translation>CD-регулирование, данные настройки: смещение ячейки профиля отклика нижней стороны для модели имитации</translation>
    </message>
    <message>
        <source>CD control setup data: upper side response databox offset for the simulation model</source>
        <translation>CD-регулирование, данные настройки: смещение ячейки профиля отклика верхней стороны для модели имитации</translation>
    </message>
    <message>
        <source>CD control setup data: scanner simulation cycle time for test of cdcontrol [sec + fraction], 0 disables simulation</source>
        <translation>CD-регулирование, данные настройки: время цикла имитации сканера для проверки cdcontrol [s + доли], 0 отключает имитацию</translation>
    </message>
    <message>
        <source>CD control setup data: initialization of CD control simulation scanner profiles and actuator positions</source>
        <translation>CD-регулирование, данные настройки: инициализация профилей сканера и положений исполнительных механизмов имитации CD-регулирования</translation>
    </message>
    <message>
        <source>CD control setup data: mapping of the actuator zones to the QCS databoxes</source>
        <translation>CD-регулирование, данные настройки: сопоставление зон исполнительных механизмов ячейкам профиля QCS</translation>
    </message>
    <message>
        <source>CD control setup data: calculation of the CD control mapping, triggered by changing the value from 0 to 1, typically accomplished by pressing a push button</source>
        <translation>CD-регулирование, данные настройки: расчёт сопоставления CD-регулирования, запускается изменением значения с 0 на 1, обычно нажатием кнопки</translation>
    </message>
    <message>
        <source>CD control setup data: maximum actuator position [%,EU]</source>
        <translation>CD-регулирование, данные настройки: максимальное положение исполнительного механизма [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum actuator position [%,EU]</source>
        <translation>CD-регулирование, данные настройки: минимальное положение исполнительного механизма [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum position for all actuators if CD control is active [%,EU]</source>
        <translation>CD-регулирование, данные настройки: максимальное положение всех исполнительных механизмов при включённом CD-регулировании [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum position for all actuators if CD control is active [%,EU]</source>
        <translation>CD-регулирование, данные настройки: минимальное положение всех исполнительных механизмов при включённом CD-регулировании [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: average position for all actuators if CD control is active [%,EU]</source>
        <translation>CD-регулирование, данные настройки: среднее положение всех исполнительных механизмов при включённом CD-регулировании [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: deadband for actuator positioning [%,EU]</source>
        <translation>CD-регулирование, данные настройки: зона нечувствительности позиционирования исполнительного механизма [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum position difference between adjacent actuator zones [%,EU], 0 disables this feature (default)</source>
        <translation>CD-регулирование, данные настройки: максимальная разность положений соседних зон исполнительных механизмов [%,EU], 0 отключает эту функцию (по умолчанию)</translation>
    </message>
    <message>
        <source>CD control setup data: maximum bending of slice lip at any actuator zone [%,EU], 0 disables this feature (default)</source>
        <translation>CD-регулирование, данные настройки: максимальный изгиб губы напорного ящика в любой зоне исполнительного механизма [%,EU], 0 отключает эту функцию (по умолчанию)</translation>
    </message>
    <message>
        <source>CD control setup data: maximum position stepping of any actuator zone [%,EU], 0 disables this feature (default)</source>
        <translation>CD-регулирование, данные настройки: максимальный шаг изменения положения любой зоны исполнительного механизма [%,EU], 0 отключает эту функцию (по умолчанию)</translation>
    </message>
    <message>
        <source>CD control setup data: operation mode of offsheet actuator zones, 0 = move to minimum position, 1 = no positioning movement, 2 = exactly to last neighbor, 3 = parallel to last neighbor</source>
        <translation>CD-регулирование, данные настройки: режим работы зон исполнительных механизмов вне полотна, 0 = перейти в минимальное положение, 1 = без позиционирования, 2 = точно как последний сосед, 3 = параллельно последнему соседу</translation>
    </message>
    <message>
        <source>CD control setup data: acceleration mode of the actuator for slow thermal systems, 0 (false) disables, 1 (true) enables</source>
        <translation>CD-регулирование, данные настройки: режим ускорения исполнительного механизма для медленных тепловых систем, 0 (false) отключает, 1 (true) включает</translation>
    </message>
    <message>
        <source>CD control setup data: flag for no real feedbacks available from actuator system, 0 (false) real feedbacks, 1 (true) no real feedbacks</source>
        <translation>CD-регулирование, данные настройки: флаг отсутствия реальной обратной связи от системы исполнительных механизмов, 0 (false) реальная обратная связь, 1 (true) нет реальной обратной связи</translation>
    </message>
    <message>
        <source>CD control setup data: flag for no real status available from actuator system, 0 (false) real status, 1 (true) no real status</source>
        <translation>CD-регулирование, данные настройки: флаг отсутствия реального состояния от системы исполнительных механизмов, 0 (false) реальное состояние, 1 (true) нет реального состояния</translation>
    </message>
    <message>
        <source>CD control setup data: flag for waiting for all actuator zones to be positioned before allowing CD controls to continue, 0 disable, 1 enable</source>
        <translation>CD-регулирование, данные настройки: флаг ожидания позиционирования всех зон исполнительных механизмов перед продолжением CD-регулирования, 0 выключено, 1 включено</translation>
    </message>
    <message>
        <source>CD control setup data: time constant of actuators [sec], below 100 sec. it&apos;ll be modelled as linear movement and interpreted as units / sec., above with PT1 behavior with this time constant</source>
        <translation>CD-регулирование, данные настройки: постоянная времени исполнительных механизмов [s], ниже 100 с моделируется как линейное движение и понимается как единицы / с, выше — как звено PT1 с этой постоянной времени</translation>
    </message>
    <message>
        <source>CD control setup data: cycle time of the underlying actuator system hardware [sec], 0 disabled the calculation / simulation of the actuators</source>
        <translation>CD-регулирование, данные настройки: время цикла аппаратуры системы исполнительных механизмов [s], 0 отключает расчёт / имитацию исполнительных механизмов</translation>
    </message>
    <message>
        <source>CD control setup data: number of steps for the full range of an actuator, e.g. 101 at an resolution of 1% (0 disables)</source>
        <translation>CD-регулирование, данные настройки: число шагов на весь диапазон исполнительного механизма, например 101 при разрешении 1% (0 отключает)</translation>
    </message>
    <message>
        <source>CD control setup data: value for actuator global mode, 0 = auto, 1 = remote, 2 = manual, 3 = local</source>
        <translation>CD-регулирование, данные настройки: значение общего режима исполнительных механизмов, 0 = автоматический, 1 = дистанционный, 2 = ручной, 3 = местный</translation>
    </message>
    <message>
        <source>CD control setup data: values for actuator zone mode array, 0 = auto, 1 = remote, 2 = manual, 3 = local</source>
        <translation>CD-регулирование, данные настройки: значения массива режимов зон исполнительных механизмов, 0 = автоматический, 1 = дистанционный, 2 = ручной, 3 = местный</translation>
    </message>
    <message>
        <source>CD control setup data: scanner profile mode for CD control, 0 = plain profiles mode, 1 = moisture profile mode</source>
        <translation>CD-регулирование, данные настройки: режим профиля сканера для CD-регулирования, 0 = обычные профили, 1 = профиль влажности</translation>
    </message>
    <message>
        <source>CD control setup data: position optimization mode for CD control, 0 = none, 1 = average, 2 = minimize, 3 = maximize</source>
        <translation>CD-регулирование, данные настройки: режим оптимизации положений для CD-регулирования, 0 = нет, 1 = среднее, 2 = минимизация, 3 = максимизация</translation>
    </message>
    <message>
        <source>CD control setup data: position optimization controls in [%], 0[%] = absolute optimization mode .. 100[%] = relative optimization mode</source>
        <translation>CD-регулирование, данные настройки: управление оптимизацией положений в [%], 0[%] = абсолютная оптимизация .. 100[%] = относительная оптимизация</translation>
    </message>
    <message>
        <source>CD control setup data: smoothing factor for actuator position optimization</source>
        <translation>CD-регулирование, данные настройки: коэффициент сглаживания для оптимизации положений исполнительных механизмов</translation>
    </message>
    <message>
        <source>CD control setup data: splitting factor for position optimization with frequency splitting</source>
        <translation>CD-регулирование, данные настройки: коэффициент разделения для оптимизации положений с частотным разделением</translation>
    </message>
    <message>
        <source>CD control setup data: table with frequencies / wavelengths to calculate frequency splitting between different actuator systems, for example with 2 moisture CD controls</source>
        <translation>CD-регулирование, данные настройки: таблица частот / длин волн для расчёта частотного разделения между разными системами исполнительных механизмов, например при 2 CD-регулированиях влажности</translation>
    </message>
    <message>
        <source>CD control setup data: parameter to configure filtering behavior for the filtered profile, &lt; 1 makes it an exponential filter with exactly that filter factor, e.g. 0.2 means 20% of the latest profile, and 80% history. Integer values above 1 will configure it as floating average filtering, with this giving the filter depth</source>
        <translation>CD-регулирование, данные настройки: параметр настройки фильтрации отфильтрованного профиля, &lt; 1 задаёт экспоненциальный фильтр именно с этим коэффициентом, например 0.2 означает 20% последнего профиля и 80% истории. Целые значения больше 1 задают фильтрацию скользящим средним, при этом значение задаёт глубину фильтра</translation>
    </message>
    <message>
        <source>CD control setup data: adaption parameter to configure filtering behavior for the filtered profile, if &lt; 1 and &lt; filtered profile parameter exponential filtering will be adapted between those 2 values, else if &gt; filtered profile parameter adaption of filter depth of the averaging filter will take place between those 2 values</source>
        <translation>CD-регулирование, данные настройки: параметр адаптации фильтрации отфильтрованного профиля, если &lt; 1 и &lt; параметра отфильтрованного профиля, экспоненциальная фильтрация адаптируется между этими 2 значениями, иначе, если &gt; параметра отфильтрованного профиля, глубина фильтра скользящего среднего адаптируется между этими 2 значениями</translation>
    </message>
    <message>
        <source>CD control setup data: relative 2-sigma limit to configure automatic switching of filtering depth for the filtered profile, a relative 2-sigma below the limit will increment the filter depth in steps of 2 up to the adaption parameter value, a 2-sigma above the limit will reset the filter depth to the default (4)</source>
        <translation>CD-регулирование, данные настройки: относительный предел 2-сигма для автоматического переключения глубины фильтра отфильтрованного профиля, относительное 2-сигма ниже предела увеличивает глубину фильтра шагами по 2 до значения параметра адаптации, 2-сигма выше предела сбрасывает глубину фильтра к значению по умолчанию (4)</translation>
    </message>
    <message>
        <source>CD control setup data: CD control sensor delta filter parameter (nbr. zones) for filtering the actual sensor changes due to the current control action</source>
        <translation>CD-регулирование, данные настройки: параметр фильтра приращений датчика CD-регулирования (число зон) для фильтрации фактических изменений показаний датчика от текущего управляющего воздействия</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation filter parameter (nbr. zones) for filtering the actual model and sensor changes for correlation calculations</source>
        <translation>CD-регулирование, данные настройки: параметр фильтра корреляции CD-регулирования (число зон) для фильтрации фактических модельных изменений и изменений показаний датчика при расчёте корреляции</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation weight limit parameter for filtering the actual weighting profile of the filtered model and sensor delta arrays</source>
        <translation>CD-регулирование, данные настройки: параметр предела веса корреляции CD-регулирования для фильтрации текущего весового профиля отфильтрованных массивов модельных приращений и приращений датчика</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation mode parameter, 0 = Pearson&apos;s, 1 = difference, 2 = squared difference (default)</source>
        <translation>CD-регулирование, данные настройки: параметр способа расчёта корреляции CD-регулирования, 0 = по Пирсону, 1 = разность, 2 = квадрат разности (по умолчанию)</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation coefficient minimum limit [ 0%..100% ], default 20%</source>
        <translation>CD-регулирование, данные настройки: минимальный предел коэффициента корреляции CD-регулирования [ 0%..100% ], по умолчанию 20%</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation maximum range for accepting lower and upper center databox values</source>
        <translation>CD-регулирование, данные настройки: максимальный диапазон расчёта корреляции CD-регулирования для принятия значений нижней и верхней центральных ячеек профиля</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation parameter for averaging lower and upper center databox values</source>
        <translation>CD-регулирование, данные настройки: параметр расчёта корреляции CD-регулирования для усреднения значений нижней и верхней центральных ячеек профиля</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation parameter to enable usage of lower and upper center databox values</source>
        <translation>CD-регулирование, данные настройки: параметр расчёта корреляции CD-регулирования, разрешающий использование значений нижней и верхней центральных ячеек профиля</translation>
    </message>
    <message>
        <source>^^^ starting up alarms &amp; logging ^^^</source>
        <translation>^^^ запуск аварийных сигналов и журнала ^^^</translation>
    </message>
    <message>
        <source>  LOG     </source>
        <translation>  LOG     </translation>
    </message>
    <message>
        <source>^^^ shutting down alarms &amp; logging ^^^</source>
        <translation>^^^ остановка аварийных сигналов и журнала ^^^</translation>
    </message>
    <message>
        <source>^^^ CD control simulation is on, the indication is honoured ^^^</source>
        <translation>^^^ имитация CD-регулирования включена, сигнал учитывается ^^^</translation>
    </message>
    <message>
        <source>*** sheet break indicated by QCS/DCS ***</source>
        <translation>*** обрыв полотна по сигналу QCS/DCS ***</translation>
    </message>
    <message>
        <source>^^^ paper on reel indicated by QCS/DCS ^^^</source>
        <translation>^^^ бумага на накате по сигналу QCS/DCS ^^^</translation>
    </message>
    <message>
        <source>*** system (beam..) retracted indicated by PLC/DCS ***</source>
        <translation>*** система (балка..) отведена по сигналу PLC/DCS ***</translation>
    </message>
    <message>
        <source>^^^ system (beam..) on sheet indicated by PLC/DCS ^^^</source>
        <translation>^^^ система (балка..) подведена к полотну по сигналу PLC/DCS ^^^</translation>
    </message>
    <message>
        <source>*** breaker tripped indicated by PLC/DCS ***</source>
        <translation>*** автоматический выключатель сработал по сигналу PLC/DCS ***</translation>
    </message>
    <message>
        <source>^^^ breaker ON indicated by PLC/DCS ^^^</source>
        <translation>^^^ автоматический выключатель ВКЛЮЧЁН по сигналу PLC/DCS ^^^</translation>
    </message>
    <message>
        <source>^^^ first valid scanner profile #2 array after sheet break ^^^</source>
        <translation>^^^ первый достоверный массив профиля сканера #2 после обрыва полотна ^^^</translation>
    </message>
    <message>
        <source>^^^ first valid scanner profile array after sheet break ^^^</source>
        <translation>^^^ первый достоверный массив профиля сканера после обрыва полотна ^^^</translation>
    </message>
    <message>
        <source>*** initializing CD control simulation ***</source>
        <translation>*** инициализация имитации CD-регулирования ***</translation>
    </message>
    <message>
        <source>*** grade model value %1 refused for %2, keeping the value in force ***</source>
        <translation>*** значение модели сорта %1 для %2 отклонено, действующее значение сохранено ***</translation>
    </message>
    <message>
        <source>*** grade model bump test zones without a span refused, keeping the zones in force ***</source>
        <translation>*** зоны ступенчатого теста модели сорта без интервала отклонены, действующие зоны сохранены ***</translation>
    </message>
    <message>
        <source>*** grade model bump test databoxes without a span refused, keeping the databoxes in force ***</source>
        <translation>*** ячейки профиля ступенчатого теста модели сорта без интервала отклонены, действующие ячейки сохранены ***</translation>
    </message>
    <message>
        <source>^^^ changing to grade with code: &quot;%1&quot; ^^^</source>
        <translation>^^^ переход на сорт с кодом: «%1» ^^^</translation>
    </message>
    <message>
        <source>*** unknown grade code encountered: &quot;%1&quot; ***</source>
        <translation>*** обнаружен неизвестный код сорта: «%1» ***</translation>
    </message>
    <message>
        <source>*** scanner profile timeout --&gt; sheet break ***</source>
        <translation>*** тайм-аут профиля сканера --&gt; обрыв полотна ***</translation>
    </message>
    <message>
        <source>*** scanner profile raw array synchronization failure ***</source>
        <translation>*** ошибка синхронизации массива необработанного профиля сканера ***</translation>
    </message>
    <message>
        <source>^^^ CD control simulation stands aside, a real actuator link is alive ^^^</source>
        <translation>^^^ имитация CD-регулирования отступает, активна реальная связь с исполнительными механизмами ^^^</translation>
    </message>
    <message>
        <source>*** actuator link timeout, heart beat stopped ***</source>
        <translation>*** тайм-аут связи с исполнительными механизмами, сигнал активности прекратился ***</translation>
    </message>
    <message>
        <source>*** scanner link timeout, heart beat stopped ***</source>
        <translation>*** тайм-аут связи со сканером, сигнал активности прекратился ***</translation>
    </message>
</context>
</TS>
