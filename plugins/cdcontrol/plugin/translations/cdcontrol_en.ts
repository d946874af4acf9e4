<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>cdcontrol::CdControl</name>
    <message>
        <source>General CD Controller</source>
        <translation>General CD Controller</translation>
    </message>
    <message>
        <source>+++ actuator zone #%1 at upper bending limit +++</source>
        <translation>+++ actuator zone #%1 at upper bending limit +++</translation>
    </message>
    <message>
        <source>+++ actuator zone #%1 at lower bending limit +++</source>
        <translation>+++ actuator zone #%1 at lower bending limit +++</translation>
    </message>
    <message>
        <source>+++ actuator zone #%1 within bending limit +++</source>
        <translation>+++ actuator zone #%1 within bending limit +++</translation>
    </message>
</context>
<context>
    <name>cdcontrol::CdControlInstance</name>
    <message>
        <source>CD control setup data: number of actuator zones</source>
        <translation>CD control setup data: number of actuator zones</translation>
    </message>
    <message>
        <source>CD control setup data: number of databoxes from QCS</source>
        <translation>CD control setup data: number of databoxes from QCS</translation>
    </message>
    <message>
        <source>CD control setup data: number of grade entries of grade table(s), default = 1</source>
        <translation>CD control setup data: number of grade entries of grade table(s), default = 1</translation>
    </message>
    <message>
        <source>CD control setup data: CD contol actuator type: 0 moisture steam box, 1 moisture water spray, 2 moisture electrical IR, 3 moisture gas heating, 4 weight slice lip head box, 5 weight dilution head box, 6 caliper induction heating, 7 caliper air blow box</source>
        <translation>CD control setup data: CD contol actuator type: 0 moisture steam box, 1 moisture water spray, 2 moisture electrical IR, 3 moisture gas heating, 4 weight slice lip head box, 5 weight dilution head box, 6 caliper induction heating, 7 caliper air blow box</translation>
    </message>
    <message>
        <source>CD control setup data: CD control control mode: 0 static CD control, 1 integrating CD control, 2 dynamic CD control</source>
        <translation>CD control setup data: CD control control mode: 0 static CD control, 1 integrating CD control, 2 dynamic CD control</translation>
    </message>
    <message>
        <source>CD control actual data: actuator link heart beat of all its Ethernet / serial links, increments every actuator polling there is at least some valid communication on all appropriate actuator links</source>
        <translation>CD control actual data: actuator link heart beat of all its Ethernet / serial links, increments every actuator polling there is at least some valid communication on all appropriate actuator links</translation>
    </message>
    <message>
        <source>CD control actual data: actuator link status OK telling there is at least some valid communication on all appropriate scanner links</source>
        <translation>CD control actual data: actuator link status OK telling there is at least some valid communication on all appropriate scanner links</translation>
    </message>
    <message>
        <source>CD control actual data: scanner link heart beat of all its Ethernet / serial links, increments every actuator polling there is at least some valid communication on all appropriate scanner links</source>
        <translation>CD control actual data: scanner link heart beat of all its Ethernet / serial links, increments every actuator polling there is at least some valid communication on all appropriate scanner links</translation>
    </message>
    <message>
        <source>CD control actual data: scanner link status OK telling there is at least some valid communication on all appropriate scanner links</source>
        <translation>CD control actual data: scanner link status OK telling there is at least some valid communication on all appropriate scanner links</translation>
    </message>
    <message>
        <source>CD control setup data: setup items required for this plugin</source>
        <translation>CD control setup data: setup items required for this plugin</translation>
    </message>
    <message>
        <source>CD control actual data: machine speed of the paper / board machine at the reel [m/min,EU]</source>
        <translation>CD control actual data: machine speed of the paper / board machine at the reel [m/min,EU]</translation>
    </message>
    <message>
        <source>CD control actual data: reel number given by the PPS/MIS or alike</source>
        <translation>CD control actual data: reel number given by the PPS/MIS or alike</translation>
    </message>
    <message>
        <source>CD control actual data: reel turnup signal, active on rising edge 0-&gt;1</source>
        <translation>CD control actual data: reel turnup signal, active on rising edge 0-&gt;1</translation>
    </message>
    <message>
        <source>CD control actual data: maximum number of scans of a reel to be accepted for the reel statistics</source>
        <translation>CD control actual data: maximum number of scans of a reel to be accepted for the reel statistics</translation>
    </message>
    <message>
        <source>CD control actual data: minimum number of scans of a reel to be accepted for the reel statistics</source>
        <translation>CD control actual data: minimum number of scans of a reel to be accepted for the reel statistics</translation>
    </message>
    <message>
        <source>CD control actual data: transport delay time of the paper / board machine due to transport through the machine [s]</source>
        <translation>CD control actual data: transport delay time of the paper / board machine due to transport through the machine [s]</translation>
    </message>
    <message>
        <source>CD control actual data: remaining delay time of the paper / board machine due to transport through the machine [s]</source>
        <translation>CD control actual data: remaining delay time of the paper / board machine due to transport through the machine [s]</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile timeout flag for indicating sheet break condition</source>
        <translation>CD control actual data: scanner profile timeout flag for indicating sheet break condition</translation>
    </message>
    <message>
        <source>CD control actual data: pressure difference between low and high consistency headers</source>
        <translation>CD control actual data: pressure difference between low and high consistency headers</translation>
    </message>
    <message>
        <source>CD control actual data: measured dilution flow to low consistency header</source>
        <translation>CD control actual data: measured dilution flow to low consistency header</translation>
    </message>
    <message>
        <source>CD control actual data: measured / calculated flow to high consistency header or total headbox flow</source>
        <translation>CD control actual data: measured / calculated flow to high consistency header or total headbox flow</translation>
    </message>
    <message>
        <source>CD control actual data: flow ratio between low and high consistency headers</source>
        <translation>CD control actual data: flow ratio between low and high consistency headers</translation>
    </message>
    <message>
        <source>CD control actual data: actuator system (beam..) has been retracted from web and thus not in operation anymore</source>
        <translation>CD control actual data: actuator system (beam..) has been retracted from web and thus not in operation anymore</translation>
    </message>
    <message>
        <source>CD control actual data: actuator breaker tripped, this applies mainly to air blow boxes and infrared heaters</source>
        <translation>CD control actual data: actuator breaker tripped, this applies mainly to air blow boxes and infrared heaters</translation>
    </message>
    <message>
        <source>CD control actual data: sum of all actuator responses across the web, all actuators moving by the same amount to the same direction</source>
        <translation>CD control actual data: sum of all actuator responses across the web, all actuators moving by the same amount to the same direction</translation>
    </message>
    <message>
        <source>CD control actual data: difference of all actuator responses across the web, all actuators moving by the same amount to the opposite directions</source>
        <translation>CD control actual data: difference of all actuator responses across the web, all actuators moving by the same amount to the opposite directions</translation>
    </message>
    <message>
        <source>CD control actual data: statistics information of the actuator response array</source>
        <translation>CD control actual data: statistics information of the actuator response array</translation>
    </message>
    <message>
        <source>CD control actual data: array holding the actuator response function</source>
        <translation>CD control actual data: array holding the actuator response function</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of the relative shrinkage profile across the web [%]</source>
        <translation>CD control actual data: statistical information of the relative shrinkage profile across the web [%]</translation>
    </message>
    <message>
        <source>CD control actual data: relative shrinkage profile across the web [%]</source>
        <translation>CD control actual data: relative shrinkage profile across the web [%]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator setpoint array holding the real setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>CD control actual data: statistical information of actuator setpoint array holding the real setpoint positions of all CD actuator zones across the web [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator setpoint array holding the real setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>CD control actual data: actuator setpoint array holding the real setpoint positions of all CD actuator zones across the web [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator setpoint array holding the setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>CD control actual data: statistical information of actuator setpoint array holding the setpoint positions of all CD actuator zones across the web [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator setpoint array holding the setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>CD control actual data: actuator setpoint array holding the setpoint positions of all CD actuator zones across the web [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator feedback array holding the real feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD control actual data: statistical information of actuator feedback array holding the real feedback positions of all CD actuator zones across the web [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator feedback array holding the real feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD control actual data: actuator feedback array holding the real feedback positions of all CD actuator zones across the web [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator feedback array holding the feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD control actual data: statistical information of actuator feedback array holding the feedback positions of all CD actuator zones across the web [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator feedback array holding the feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD control actual data: actuator feedback array holding the feedback positions of all CD actuator zones across the web [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator feedback history holding the history of feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD control actual data: actuator feedback history holding the history of feedback positions of all CD actuator zones across the web [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator array holding the calculated slice lip geometry based on the positions of all CD actuator zones across the web [EU]</source>
        <translation>CD control actual data: actuator array holding the calculated slice lip geometry based on the positions of all CD actuator zones across the web [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator array holding the calculated slice lip bending based on the positions of all CD actuator zones across the web [EU]</source>
        <translation>CD control actual data: actuator array holding the calculated slice lip bending based on the positions of all CD actuator zones across the web [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: values for actuator zone in local mode array, true = local, false = any other mode</source>
        <translation>CD control actual data: values for actuator zone in local mode array, true = local, false = any other mode</translation>
    </message>
    <message>
        <source>CD control actual data: values of actuator zone status array, bit0 = zone disabled, bit1 = zone failure, bit2 = positioning error, bit3 = spare error, bit4/5 = upper/lower actuator limit, bit6/7 = upper/lower control limit, bit8/9 = upper/lower bend limit</source>
        <translation>CD control actual data: values of actuator zone status array, bit0 = zone disabled, bit1 = zone failure, bit2 = positioning error, bit3 = spare error, bit4/5 = upper/lower actuator limit, bit6/7 = upper/lower control limit, bit8/9 = upper/lower bend limit</translation>
    </message>
    <message>
        <source>CD control actual data: values of real actuator zone status array, 0 = zone OK, bit1 = zone FAILED, bit2 = zone POSERROR</source>
        <translation>CD control actual data: values of real actuator zone status array, 0 = zone OK, bit1 = zone FAILED, bit2 = zone POSERROR</translation>
    </message>
    <message>
        <source>CD control actual data: history of actuator zone status array, bit0 = zone disabled, bit1 = zone failure, bit2 = positioning error, bit3 = spare error, bit4/5 = upper/lower actuator limit, bit6/7 = upper/lower control limit, bit8/9 = upper/lower bend limit</source>
        <translation>CD control actual data: history of actuator zone status array, bit0 = zone disabled, bit1 = zone failure, bit2 = positioning error, bit3 = spare error, bit4/5 = upper/lower actuator limit, bit6/7 = upper/lower control limit, bit8/9 = upper/lower bend limit</translation>
    </message>
    <message>
        <source>CD control actual data: history of actuator zone mode array, 0 = auto, 1 = remote, 2 = manual, 3 = local</source>
        <translation>CD control actual data: history of actuator zone mode array, 0 = auto, 1 = remote, 2 = manual, 3 = local</translation>
    </message>
    <message>
        <source>CD control setup data: texts to describe each of the stored actuator setpoint arrays, will be displayed to describe the selected stored actuator setpoint array</source>
        <translation>CD control setup data: texts to describe each of the stored actuator setpoint arrays, will be displayed to describe the selected stored actuator setpoint array</translation>
    </message>
    <message>
        <source>CD control setup data: index into mapped target profile array, for addressing one out of many target profiles</source>
        <translation>CD control setup data: index into mapped target profile array, for addressing one out of many target profiles</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of stored actuator setpoint array holding the stored actuator setpoints used for backup / recovery</source>
        <translation>CD control actual data: statistical information of stored actuator setpoint array holding the stored actuator setpoints used for backup / recovery</translation>
    </message>
    <message>
        <source>CD control actual data: stored actuator setpoint array holding the stored actuator setpoints used for backup / recovery</source>
        <translation>CD control actual data: stored actuator setpoint array holding the stored actuator setpoints used for backup / recovery</translation>
    </message>
    <message>
        <source>CD control actual data: load setpoints from selected stored actuator setpoint array</source>
        <translation>CD control actual data: load setpoints from selected stored actuator setpoint array</translation>
    </message>
    <message>
        <source>CD control actual data: save setpoints to selected stored actuator setpoint array</source>
        <translation>CD control actual data: save setpoints to selected stored actuator setpoint array</translation>
    </message>
    <message>
        <source>CD control actual data: scanner position telling where the scanner is actually scanning</source>
        <translation>CD control actual data: scanner position telling where the scanner is actually scanning</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile raw array holding the raw scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD control actual data: scanner profile raw array holding the raw scanner measurement values of the appropriate sensor across the web</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile raw flags holding the information about validity of individual databoxes of the appropriate sensor across the web, 0 = valid</source>
        <translation>CD control actual data: scanner profile raw flags holding the information about validity of individual databoxes of the appropriate sensor across the web, 0 = valid</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile validity information telling the scanner (raw) profile data is valid and usable</source>
        <translation>CD control actual data: scanner profile validity information telling the scanner (raw) profile data is valid and usable</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile #2 raw array holding the raw scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD control actual data: scanner profile #2 raw array holding the raw scanner measurement values of the appropriate sensor across the web</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile #2 raw flags holding the information about validity of individual databoxes of the appropriate sensor across the web, 0 = valid</source>
        <translation>CD control actual data: scanner profile #2 raw flags holding the information about validity of individual databoxes of the appropriate sensor across the web, 0 = valid</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile #2 validity information telling the scanner (raw) profile data is valid and usable</source>
        <translation>CD control actual data: scanner profile #2 validity information telling the scanner (raw) profile data is valid and usable</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of scanner profile array holding the scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD control actual data: statistical information of scanner profile array holding the scanner measurement values of the appropriate sensor across the web</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile array holding the scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD control actual data: scanner profile array holding the scanner measurement values of the appropriate sensor across the web</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile history holding the history of scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD control actual data: scanner profile history holding the history of scanner measurement values of the appropriate sensor across the web</translation>
    </message>
    <message>
        <source>CD control actual data: adjusted scanner profile array holding the scanner measurement values minus the target profile of the appropriate sensor across the web</source>
        <translation>CD control actual data: adjusted scanner profile array holding the scanner measurement values minus the target profile of the appropriate sensor across the web</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile 2D statistics of the scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD control actual data: scanner profile 2D statistics of the scanner measurement values of the appropriate sensor across the web</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile 2D statistics history of the scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD control actual data: scanner profile 2D statistics history of the scanner measurement values of the appropriate sensor across the web</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of filtered profile array holding the filtered values of the appropriate sensor across the web</source>
        <translation>CD control actual data: statistical information of filtered profile array holding the filtered values of the appropriate sensor across the web</translation>
    </message>
    <message>
        <source>CD control actual data: filtered profile array holding the filtered values of the appropriate sensor across the web</source>
        <translation>CD control actual data: filtered profile array holding the filtered values of the appropriate sensor across the web</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of mapped profile array holding the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD control actual data: statistical information of mapped profile array holding the mapped (and filtered..) values of the appropriate sensor across the web</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile array holding the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD control actual data: mapped profile array holding the mapped (and filtered..) values of the appropriate sensor across the web</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile history holding the history of the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD control actual data: mapped profile history holding the history of the mapped (and filtered..) values of the appropriate sensor across the web</translation>
    </message>
    <message>
        <source>CD control actual data: adjusted mapped profile array holding the mapped (and filtered..) values minus the target profile of the appropriate sensor across the web</source>
        <translation>CD control actual data: adjusted mapped profile array holding the mapped (and filtered..) values minus the target profile of the appropriate sensor across the web</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile 2D statistics of the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD control actual data: mapped profile 2D statistics of the mapped (and filtered..) values of the appropriate sensor across the web</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile 2D statistics history of the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD control actual data: mapped profile 2D statistics history of the mapped (and filtered..) values of the appropriate sensor across the web</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of mapped error profile array holding the mapped (and filtered..) values of the error profile used for CD controls</source>
        <translation>CD control actual data: statistical information of mapped error profile array holding the mapped (and filtered..) values of the error profile used for CD controls</translation>
    </message>
    <message>
        <source>CD control actual data: mapped error profile array holding the mapped (and filtered..) values of the error profile used for CD controls</source>
        <translation>CD control actual data: mapped error profile array holding the mapped (and filtered..) values of the error profile used for CD controls</translation>
    </message>
    <message>
        <source>CD control setup data: texts to describe each of the mapped target profiles, will be displayed to describe the selected target profile</source>
        <translation>CD control setup data: texts to describe each of the mapped target profiles, will be displayed to describe the selected target profile</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of mapped target profile array holding the mapped target profile used for CD controls</source>
        <translation>CD control actual data: statistical information of mapped target profile array holding the mapped target profile used for CD controls</translation>
    </message>
    <message>
        <source>CD control actual data: mapped target profile array holding the mapped target profile used for CD controls</source>
        <translation>CD control actual data: mapped target profile array holding the mapped target profile used for CD controls</translation>
    </message>
    <message>
        <source>CD control actual data: clear mapped target profile array, e.g. reset all its actual data to 0</source>
        <translation>CD control actual data: clear mapped target profile array, e.g. reset all its actual data to 0</translation>
    </message>
    <message>
        <source>CD control actual data: sample mapped target profile array, e.g. take a snapshot of the actual mapped profile and take it for the new target</source>
        <translation>CD control actual data: sample mapped target profile array, e.g. take a snapshot of the actual mapped profile and take it for the new target</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control target profile array holding the target profile used for CD controls</source>
        <translation>CD control actual data: statistical information of CD control target profile array holding the target profile used for CD controls</translation>
    </message>
    <message>
        <source>CD control actual data: CD control target profile array holding the target profile used for CD controls</source>
        <translation>CD control actual data: CD control target profile array holding the target profile used for CD controls</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control error profile array holding the actual error profile before the current control action</source>
        <translation>CD control actual data: statistical information of CD control error profile array holding the actual error profile before the current control action</translation>
    </message>
    <message>
        <source>CD control actual data: CD control error profile array holding the actual error profile before the current control action</source>
        <translation>CD control actual data: CD control error profile array holding the actual error profile before the current control action</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control position delta array holding the actuator position changes due to the current control action</source>
        <translation>CD control actual data: statistical information of CD control position delta array holding the actuator position changes due to the current control action</translation>
    </message>
    <message>
        <source>CD control actual data: CD control position delta array holding the actuator position changes due to the current control action</source>
        <translation>CD control actual data: CD control position delta array holding the actuator position changes due to the current control action</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control remaining error array holding the error profile which is expected to remain after the current control action</source>
        <translation>CD control actual data: statistical information of CD control remaining error array holding the error profile which is expected to remain after the current control action</translation>
    </message>
    <message>
        <source>CD control actual data: CD control remaining error array holding the error profile which is expected to remain after the current control action</source>
        <translation>CD control actual data: CD control remaining error array holding the error profile which is expected to remain after the current control action</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control model delta array holding the expected sensor changes due to the current control action</source>
        <translation>CD control actual data: statistical information of CD control model delta array holding the expected sensor changes due to the current control action</translation>
    </message>
    <message>
        <source>CD control actual data: CD control model delta array holding the expected sensor changes due to the current control action</source>
        <translation>CD control actual data: CD control model delta array holding the expected sensor changes due to the current control action</translation>
    </message>
    <message>
        <source>CD control actual data: CD control model delta filtered array holding the expected filtered sensor changes due to the current control action</source>
        <translation>CD control actual data: CD control model delta filtered array holding the expected filtered sensor changes due to the current control action</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control sensor delta array holding the actual sensor changes due to the current control action</source>
        <translation>CD control actual data: statistical information of CD control sensor delta array holding the actual sensor changes due to the current control action</translation>
    </message>
    <message>
        <source>CD control actual data: CD control sensor delta array holding the actual sensor changes due to the current control action</source>
        <translation>CD control actual data: CD control sensor delta array holding the actual sensor changes due to the current control action</translation>
    </message>
    <message>
        <source>CD control actual data: CD control sensor delta filtered array holding the actual filtered sensor changes due to the current control action</source>
        <translation>CD control actual data: CD control sensor delta filtered array holding the actual filtered sensor changes due to the current control action</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation weight array holding the actual weighting profile of the filtered model and sensor delta arrays</source>
        <translation>CD control actual data: CD control correlation weight array holding the actual weighting profile of the filtered model and sensor delta arrays</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient array holding the correlation coefficients for sensor and model data cross correlation</source>
        <translation>CD control actual data: CD control correlation coefficient array holding the correlation coefficients for sensor and model data cross correlation</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation clear all correlation coefficient calculation trends</source>
        <translation>CD control actual data: CD control correlation clear all correlation coefficient calculation trends</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation calculation time stamp holding the trend axis for the correlation coefficient being identified</source>
        <translation>CD control actual data: CD control correlation calculation time stamp holding the trend axis for the correlation coefficient being identified</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the correlation coefficient being identified</source>
        <translation>CD control actual data: CD control correlation coefficient calculation result holding the trend of the correlation coefficient being identified</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the lower raw databox being identified</source>
        <translation>CD control actual data: CD control correlation coefficient calculation result holding the trend of the lower raw databox being identified</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the lower filtered databox being identified</source>
        <translation>CD control actual data: CD control correlation coefficient calculation result holding the trend of the lower filtered databox being identified</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the upper raw databox being identified</source>
        <translation>CD control actual data: CD control correlation coefficient calculation result holding the trend of the upper raw databox being identified</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the upper filtered databox being identified</source>
        <translation>CD control actual data: CD control correlation coefficient calculation result holding the trend of the upper filtered databox being identified</translation>
    </message>
    <message>
        <source>CD control actual data: value of the CD control counter, normally counting down and then relaoding to the advised filter depth</source>
        <translation>CD control actual data: value of the CD control counter, normally counting down and then relaoding to the advised filter depth</translation>
    </message>
    <message>
        <source>CD control actual data: value of the CD control adaptive gain telling how much actuators position change will be caused by a sensor value change</source>
        <translation>CD control actual data: value of the CD control adaptive gain telling how much actuators position change will be caused by a sensor value change</translation>
    </message>
    <message>
        <source>CD control actual data: Impact feedbacks holding the position feedbacks of all CD actuator zones across the web [%,EU]</source>
        <translation>CD control actual data: Impact feedbacks holding the position feedbacks of all CD actuator zones across the web [%,EU]</translation>
    </message>
    <message>
        <source>CD control actual data: Impact setpoints holding the position setpoints of all CD actuator zones across the web [%,EU]</source>
        <translation>CD control actual data: Impact setpoints holding the position setpoints of all CD actuator zones across the web [%,EU]</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone modes of all CD actuator zones across the web, 0 = false = AUTO, 1 = true = MANUAL</source>
        <translation>CD control actual data: Impact zone modes of all CD actuator zones across the web, 0 = false = AUTO, 1 = true = MANUAL</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone status of all CD actuator zones across the web, 0 = false = OK, 1 = true = FAILED</source>
        <translation>CD control actual data: Impact zone status of all CD actuator zones across the web, 0 = false = OK, 1 = true = FAILED</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone open circuit of all CD actuator zones across the web, 0 = false = OK, 1 = true = OPEN CIRCUIT</source>
        <translation>CD control actual data: Impact zone open circuit of all CD actuator zones across the web, 0 = false = OK, 1 = true = OPEN CIRCUIT</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone short circuit of all CD actuator zones across the web, 0 = false = OK, 1 = true = SHORT CIRCUIT</source>
        <translation>CD control actual data: Impact zone short circuit of all CD actuator zones across the web, 0 = false = OK, 1 = true = SHORT CIRCUIT</translation>
    </message>
    <message>
        <source>CD control setup data: verbose level for debug messages: 0 quiet, 1 normal, 2 extensive</source>
        <translation>CD control setup data: verbose level for debug messages: 0 quiet, 1 normal, 2 extensive</translation>
    </message>
    <message>
        <source>CD control setup data: name of this Tarn product</source>
        <translation>CD control setup data: name of this Tarn product</translation>
    </message>
    <message>
        <source>CD control setup data: name of this customer specific installation</source>
        <translation>CD control setup data: name of this customer specific installation</translation>
    </message>
    <message>
        <source>CD control setup data: length of web from actuator to scanner [m,EU]</source>
        <translation>CD control setup data: length of web from actuator to scanner [m,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: flow ratio calculation mode, 0 = pressure diff., 1 = flow ratio LC / HC, 2 = flow ratio LC / HEADBOX, 3 = flow ratio %</source>
        <translation>CD control setup data: flow ratio calculation mode, 0 = pressure diff., 1 = flow ratio LC / HC, 2 = flow ratio LC / HEADBOX, 3 = flow ratio %</translation>
    </message>
    <message>
        <source>CD control setup data: flow ratio reference automatically holding the flow ratio when relative gain got set</source>
        <translation>CD control setup data: flow ratio reference automatically holding the flow ratio when relative gain got set</translation>
    </message>
    <message>
        <source>CD control setup data: low side zone used for a bump test</source>
        <translation>CD control setup data: low side zone used for a bump test</translation>
    </message>
    <message>
        <source>CD control setup data: high side zone used for a bump test</source>
        <translation>CD control setup data: high side zone used for a bump test</translation>
    </message>
    <message>
        <source>CD control setup data: low side response databox of a bump test</source>
        <translation>CD control setup data: low side response databox of a bump test</translation>
    </message>
    <message>
        <source>CD control setup data: high side response databox of a bump test</source>
        <translation>CD control setup data: high side response databox of a bump test</translation>
    </message>
    <message>
        <source>CD control setup data: actuator relative gain = actuator zone change related to profile change, both given in appropriate engineering units</source>
        <translation>CD control setup data: actuator relative gain = actuator zone change related to profile change, both given in appropriate engineering units</translation>
    </message>
    <message>
        <source>CD control setup data: actuator gain reference automatically holding the profile average when relative gain got set</source>
        <translation>CD control setup data: actuator gain reference automatically holding the profile average when relative gain got set</translation>
    </message>
    <message>
        <source>CD control setup data: relative width of actuator zone response, e.g. if the width of one actuator zone is 4&quot;, and the total width of the response on the web is 12&quot;, then the response width will be 3.0</source>
        <translation>CD control setup data: relative width of actuator zone response, e.g. if the width of one actuator zone is 4&quot;, and the total width of the response on the web is 12&quot;, then the response width will be 3.0</translation>
    </message>
    <message>
        <source>CD control setup data: mode for actuator zone response curve generation, mode = 0 uses a cosine function, mode = 1 uses a specially tailored polynome function</source>
        <translation>CD control setup data: mode for actuator zone response curve generation, mode = 0 uses a cosine function, mode = 1 uses a specially tailored polynome function</translation>
    </message>
    <message>
        <source>CD control setup data: physical width of an actuator zone [mm,EU]</source>
        <translation>CD control setup data: physical width of an actuator zone [mm,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: physical width of a single databox [mm,EU]</source>
        <translation>CD control setup data: physical width of a single databox [mm,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: width of an edge actuator zone relative to a normal actuator zone [%]</source>
        <translation>CD control setup data: width of an edge actuator zone relative to a normal actuator zone [%]</translation>
    </message>
    <message>
        <source>CD control setup data: number of edge actuator zones per side with different width</source>
        <translation>CD control setup data: number of edge actuator zones per side with different width</translation>
    </message>
    <message>
        <source>CD control setup data: order of polynome for smoothing the shrinkage</source>
        <translation>CD control setup data: order of polynome for smoothing the shrinkage</translation>
    </message>
    <message>
        <source>CD control setup data: relative shrinkage at the edges of the web</source>
        <translation>CD control setup data: relative shrinkage at the edges of the web</translation>
    </message>
    <message>
        <source>CD control setup data: number of grade models of model prameter tables, default = 1</source>
        <translation>CD control setup data: number of grade models of model prameter tables, default = 1</translation>
    </message>
    <message>
        <source>CD control setup data: grade code table keeping the grade codes of all possible grades</source>
        <translation>CD control setup data: grade code table keeping the grade codes of all possible grades</translation>
    </message>
    <message>
        <source>CD control setup data: grade enable models table telling which of the models are enabled</source>
        <translation>CD control setup data: grade enable models table telling which of the models are enabled</translation>
    </message>
    <message>
        <source>CD control setup data: grade general (index) table holding the indices to the general models for all possible grades</source>
        <translation>CD control setup data: grade general (index) table holding the indices to the general models for all possible grades</translation>
    </message>
    <message>
        <source>CD control setup data: grade response (index) table holding the indices to the response models for all possible grades</source>
        <translation>CD control setup data: grade response (index) table holding the indices to the response models for all possible grades</translation>
    </message>
    <message>
        <source>CD control setup data: grade mapping (index) table holding the indices to the mapping models for all possible grades</source>
        <translation>CD control setup data: grade mapping (index) table holding the indices to the mapping models for all possible grades</translation>
    </message>
    <message>
        <source>CD control setup data: grade general model table holding the parameters of all general models</source>
        <translation>CD control setup data: grade general model table holding the parameters of all general models</translation>
    </message>
    <message>
        <source>CD control setup data: grade response model table holding the parameters of all response models</source>
        <translation>CD control setup data: grade response model table holding the parameters of all response models</translation>
    </message>
    <message>
        <source>CD control setup data: grade mapping model table holding the parameters of all mapping models</source>
        <translation>CD control setup data: grade mapping model table holding the parameters of all mapping models</translation>
    </message>
    <message>
        <source>CD control setup data: grade general index holding the current index to the general model table</source>
        <translation>CD control setup data: grade general index holding the current index to the general model table</translation>
    </message>
    <message>
        <source>CD control setup data: grade response index holding the current index to the response model table</source>
        <translation>CD control setup data: grade response index holding the current index to the response model table</translation>
    </message>
    <message>
        <source>CD control setup data: grade mapping index holding the current index to the mapping model table</source>
        <translation>CD control setup data: grade mapping index holding the current index to the mapping model table</translation>
    </message>
    <message>
        <source>CD control setup data: grade current index into grade table(s), default = 0</source>
        <translation>CD control setup data: grade current index into grade table(s), default = 0</translation>
    </message>
    <message>
        <source>CD control setup data: grade current code to automatically select an index of the grade table(s)</source>
        <translation>CD control setup data: grade current code to automatically select an index of the grade table(s)</translation>
    </message>
    <message>
        <source>CD control setup data: scanner profile timeout for sheet break detection, 0 disables [s]</source>
        <translation>CD control setup data: scanner profile timeout for sheet break detection, 0 disables [s]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum scanner profile average and individual profile values [EU]</source>
        <translation>CD control setup data: maximum scanner profile average and individual profile values [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum scanner profile average and individual profile values [EU]</source>
        <translation>CD control setup data: minimum scanner profile average and individual profile values [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum acceptable relative 2-sigma value for scanner profile [%]</source>
        <translation>CD control setup data: maximum acceptable relative 2-sigma value for scanner profile [%]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum acceptable width of scanner profile in percent of total [%]</source>
        <translation>CD control setup data: minimum acceptable width of scanner profile in percent of total [%]</translation>
    </message>
    <message>
        <source>CD control setup data: edge limit for automatic detection of scanner edges out of the raw data</source>
        <translation>CD control setup data: edge limit for automatic detection of scanner edges out of the raw data</translation>
    </message>
    <message>
        <source>CD control setup data: reverse orientation of scanner profile</source>
        <translation>CD control setup data: reverse orientation of scanner profile</translation>
    </message>
    <message>
        <source>CD control setup data: mixing with continuous weighting of scanner profile #1 and #2, 0 means all #1, 1 means all #2</source>
        <translation>CD control setup data: mixing with continuous weighting of scanner profile #1 and #2, 0 means all #1, 1 means all #2</translation>
    </message>
    <message>
        <source>CD control setup data: profile average value for scanner simulation [EU]</source>
        <translation>CD control setup data: profile average value for scanner simulation [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: number of edge databoxes forced to zero for scanner simulation profile</source>
        <translation>CD control setup data: number of edge databoxes forced to zero for scanner simulation profile</translation>
    </message>
    <message>
        <source>CD control setup data: random noise value for scanner simulation [EU]</source>
        <translation>CD control setup data: random noise value for scanner simulation [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: random walk value for scanner simulation [EU]</source>
        <translation>CD control setup data: random walk value for scanner simulation [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: random bump value for scanner simulation [EU]</source>
        <translation>CD control setup data: random bump value for scanner simulation [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: lower side response databox offset for the simulation model</source>
        <translation>CD control setup data: lower side response databox offset for the simulation model</translation>
    </message>
    <message>
        <source>CD control setup data: upper side response databox offset for the simulation model</source>
        <translation>CD control setup data: upper side response databox offset for the simulation model</translation>
    </message>
    <message>
        <source>CD control setup data: scanner simulation cycle time for test of cdcontrol [sec + fraction], 0 disables simulation</source>
        <translation>CD control setup data: scanner simulation cycle time for test of cdcontrol [sec + fraction], 0 disables simulation</translation>
    </message>
    <message>
        <source>CD control setup data: initialization of CD control simulation scanner profiles and actuator positions</source>
        <translation>CD control setup data: initialization of CD control simulation scanner profiles and actuator positions</translation>
    </message>
    <message>
        <source>CD control setup data: mapping of the actuator zones to the QCS databoxes</source>
        <translation>CD control setup data: mapping of the actuator zones to the QCS databoxes</translation>
    </message>
    <message>
        <source>CD control setup data: calculation of the CD control mapping, triggered by changing the value from 0 to 1, typically accomplished by pressing a push button</source>
        <translation>CD control setup data: calculation of the CD control mapping, triggered by changing the value from 0 to 1, typically accomplished by pressing a push button</translation>
    </message>
    <message>
        <source>CD control setup data: maximum actuator position [%,EU]</source>
        <translation>CD control setup data: maximum actuator position [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum actuator position [%,EU]</source>
        <translation>CD control setup data: minimum actuator position [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum position for all actuators if CD control is active [%,EU]</source>
        <translation>CD control setup data: maximum position for all actuators if CD control is active [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum position for all actuators if CD control is active [%,EU]</source>
        <translation>CD control setup data: minimum position for all actuators if CD control is active [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: average position for all actuators if CD control is active [%,EU]</source>
        <translation>CD control setup data: average position for all actuators if CD control is active [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: deadband for actuator positioning [%,EU]</source>
        <translation>CD control setup data: deadband for actuator positioning [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum position difference between adjacent actuator zones [%,EU], 0 disables this feature (default)</source>
        <translation>CD control setup data: maximum position difference between adjacent actuator zones [%,EU], 0 disables this feature (default)</translation>
    </message>
    <message>
        <source>CD control setup data: maximum bending of slice lip at any actuator zone [%,EU], 0 disables this feature (default)</source>
        <translation>CD control setup data: maximum bending of slice lip at any actuator zone [%,EU], 0 disables this feature (default)</translation>
    </message>
    <message>
        <source>CD control setup data: maximum position stepping of any actuator zone [%,EU], 0 disables this feature (default)</source>
        <translation>CD control setup data: maximum position stepping of any actuator zone [%,EU], 0 disables this feature (default)</translation>
    </message>
    <message>
        <source>CD control setup data: operation mode of offsheet actuator zones, 0 = move to minimum position, 1 = no positioning movement, 2 = exactly to last neighbor, 3 = parallel to last neighbor</source>
        <translation>CD control setup data: operation mode of offsheet actuator zones, 0 = move to minimum position, 1 = no positioning movement, 2 = exactly to last neighbor, 3 = parallel to last neighbor</translation>
    </message>
    <message>
        <source>CD control setup data: acceleration mode of the actuator for slow thermal systems, 0 (false) disables, 1 (true) enables</source>
        <translation>CD control setup data: acceleration mode of the actuator for slow thermal systems, 0 (false) disables, 1 (true) enables</translation>
    </message>
    <message>
        <source>CD control setup data: flag for no real feedbacks available from actuator system, 0 (false) real feedbacks, 1 (true) no real feedbacks</source>
        <translation>CD control setup data: flag for no real feedbacks available from actuator system, 0 (false) real feedbacks, 1 (true) no real feedbacks</translation>
    </message>
    <message>
        <source>CD control setup data: flag for no real status available from actuator system, 0 (false) real status, 1 (true) no real status</source>
        <translation>CD control setup data: flag for no real status available from actuator system, 0 (false) real status, 1 (true) no real status</translation>
    </message>
    <message>
        <source>CD control setup data: flag for waiting for all actuator zones to be positioned before allowing CD controls to continue, 0 disable, 1 enable</source>
        <translation>CD control setup data: flag for waiting for all actuator zones to be positioned before allowing CD controls to continue, 0 disable, 1 enable</translation>
    </message>
    <message>
        <source>CD control setup data: time constant of actuators [sec], below 100 sec. it&apos;ll be modelled as linear movement and interpreted as units / sec., above with PT1 behavior with this time constant</source>
        <translation>CD control setup data: time constant of actuators [sec], below 100 sec. it&apos;ll be modelled as linear movement and interpreted as units / sec., above with PT1 behavior with this time constant</translation>
    </message>
    <message>
        <source>CD control setup data: cycle time of the underlying actuator system hardware [sec], 0 disabled the calculation / simulation of the actuators</source>
        <translation>CD control setup data: cycle time of the underlying actuator system hardware [sec], 0 disabled the calculation / simulation of the actuators</translation>
    </message>
    <message>
        <source>CD control setup data: number of steps for the full range of an actuator, e.g. 101 at an resolution of 1% (0 disables)</source>
        <translation>CD control setup data: number of steps for the full range of an actuator, e.g. 101 at an resolution of 1% (0 disables)</translation>
    </message>
    <message>
        <source>CD control setup data: value for actuator global mode, 0 = auto, 1 = remote, 2 = manual, 3 = local</source>
        <translation>CD control setup data: value for actuator global mode, 0 = auto, 1 = remote, 2 = manual, 3 = local</translation>
    </message>
    <message>
        <source>CD control setup data: values for actuator zone mode array, 0 = auto, 1 = remote, 2 = manual, 3 = local</source>
        <translation>CD control setup data: values for actuator zone mode array, 0 = auto, 1 = remote, 2 = manual, 3 = local</translation>
    </message>
    <message>
        <source>CD control setup data: scanner profile mode for CD control, 0 = plain profiles mode, 1 = moisture profile mode</source>
        <translation>CD control setup data: scanner profile mode for CD control, 0 = plain profiles mode, 1 = moisture profile mode</translation>
    </message>
    <message>
        <source>CD control setup data: position optimization mode for CD control, 0 = none, 1 = average, 2 = minimize, 3 = maximize</source>
        <translation>CD control setup data: position optimization mode for CD control, 0 = none, 1 = average, 2 = minimize, 3 = maximize</translation>
    </message>
    <message>
        <source>CD control setup data: position optimization controls in [%], 0[%] = absolute optimization mode .. 100[%] = relative optimization mode</source>
        <translation>CD control setup data: position optimization controls in [%], 0[%] = absolute optimization mode .. 100[%] = relative optimization mode</translation>
    </message>
    <message>
        <source>CD control setup data: smoothing factor for actuator position optimization</source>
        <translation>CD control setup data: smoothing factor for actuator position optimization</translation>
    </message>
    <message>
        <source>CD control setup data: splitting factor for position optimization with frequency splitting</source>
        <translation>CD control setup data: splitting factor for position optimization with frequency splitting</translation>
    </message>
    <message>
        <source>CD control setup data: table with frequencies / wavelengths to calculate frequency splitting between different actuator systems, for example with 2 moisture CD controls</source>
        <translation>CD control setup data: table with frequencies / wavelengths to calculate frequency splitting between different actuator systems, for example with 2 moisture CD controls</translation>
    </message>
    <message>
        <source>CD control setup data: parameter to configure filtering behavior for the filtered profile, &lt; 1 makes it an exponential filter with exactly that filter factor, e.g. 0.2 means 20% of the latest profile, and 80% history. Integer values above 1 will configure it as floating average filtering, with this giving the filter depth</source>
        <translation>CD control setup data: parameter to configure filtering behavior for the filtered profile, &lt; 1 makes it an exponential filter with exactly that filter factor, e.g. 0.2 means 20% of the latest profile, and 80% history. Integer values above 1 will configure it as floating average filtering, with this giving the filter depth</translation>
    </message>
    <message>
        <source>CD control setup data: adaption parameter to configure filtering behavior for the filtered profile, if &lt; 1 and &lt; filtered profile parameter exponential filtering will be adapted between those 2 values, else if &gt; filtered profile parameter adaption of filter depth of the averaging filter will take place between those 2 values</source>
        <translation>CD control setup data: adaption parameter to configure filtering behavior for the filtered profile, if &lt; 1 and &lt; filtered profile parameter exponential filtering will be adapted between those 2 values, else if &gt; filtered profile parameter adaption of filter depth of the averaging filter will take place between those 2 values</translation>
    </message>
    <message>
        <source>CD control setup data: relative 2-sigma limit to configure automatic switching of filtering depth for the filtered profile, a relative 2-sigma below the limit will increment the filter depth in steps of 2 up to the adaption parameter value, a 2-sigma above the limit will reset the filter depth to the default (4)</source>
        <translation>CD control setup data: relative 2-sigma limit to configure automatic switching of filtering depth for the filtered profile, a relative 2-sigma below the limit will increment the filter depth in steps of 2 up to the adaption parameter value, a 2-sigma above the limit will reset the filter depth to the default (4)</translation>
    </message>
    <message>
        <source>CD control setup data: CD control sensor delta filter parameter (nbr. zones) for filtering the actual sensor changes due to the current control action</source>
        <translation>CD control setup data: CD control sensor delta filter parameter (nbr. zones) for filtering the actual sensor changes due to the current control action</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation filter parameter (nbr. zones) for filtering the actual model and sensor changes for correlation calculations</source>
        <translation>CD control setup data: CD control correlation filter parameter (nbr. zones) for filtering the actual model and sensor changes for correlation calculations</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation weight limit parameter for filtering the actual weighting profile of the filtered model and sensor delta arrays</source>
        <translation>CD control setup data: CD control correlation weight limit parameter for filtering the actual weighting profile of the filtered model and sensor delta arrays</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation mode parameter, 0 = Pearson&apos;s, 1 = difference, 2 = squared difference (default)</source>
        <translation>CD control setup data: CD control correlation calculation mode parameter, 0 = Pearson&apos;s, 1 = difference, 2 = squared difference (default)</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation coefficient minimum limit [ 0%..100% ], default 20%</source>
        <translation>CD control setup data: CD control correlation coefficient minimum limit [ 0%..100% ], default 20%</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation maximum range for accepting lower and upper center databox values</source>
        <translation>CD control setup data: CD control correlation calculation maximum range for accepting lower and upper center databox values</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation parameter for averaging lower and upper center databox values</source>
        <translation>CD control setup data: CD control correlation calculation parameter for averaging lower and upper center databox values</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation parameter to enable usage of lower and upper center databox values</source>
        <translation>CD control setup data: CD control correlation calculation parameter to enable usage of lower and upper center databox values</translation>
    </message>
    <message>
        <source>^^^ starting up alarms &amp; logging ^^^</source>
        <translation>^^^ starting up alarms &amp; logging ^^^</translation>
    </message>
    <message>
        <source>  LOG     </source>
        <translation>  LOG     </translation>
    </message>
    <message>
        <source>^^^ shutting down alarms &amp; logging ^^^</source>
        <translation>^^^ shutting down alarms &amp; logging ^^^</translation>
    </message>
    <message>
        <source>^^^ CD control simulation is on, the indication is honoured ^^^</source>
        <translation>^^^ CD control simulation is on, the indication is honoured ^^^</translation>
    </message>
    <message>
        <source>*** sheet break indicated by QCS/DCS ***</source>
        <translation>*** sheet break indicated by QCS/DCS ***</translation>
    </message>
    <message>
        <source>^^^ paper on reel indicated by QCS/DCS ^^^</source>
        <translation>^^^ paper on reel indicated by QCS/DCS ^^^</translation>
    </message>
    <message>
        <source>*** system (beam..) retracted indicated by PLC/DCS ***</source>
        <translation>*** system (beam..) retracted indicated by PLC/DCS ***</translation>
    </message>
    <message>
        <source>^^^ system (beam..) on sheet indicated by PLC/DCS ^^^</source>
        <translation>^^^ system (beam..) on sheet indicated by PLC/DCS ^^^</translation>
    </message>
    <message>
        <source>*** breaker tripped indicated by PLC/DCS ***</source>
        <translation>*** breaker tripped indicated by PLC/DCS ***</translation>
    </message>
    <message>
        <source>^^^ breaker ON indicated by PLC/DCS ^^^</source>
        <translation>^^^ breaker ON indicated by PLC/DCS ^^^</translation>
    </message>
    <message>
        <source>^^^ first valid scanner profile #2 array after sheet break ^^^</source>
        <translation>^^^ first valid scanner profile #2 array after sheet break ^^^</translation>
    </message>
    <message>
        <source>^^^ first valid scanner profile array after sheet break ^^^</source>
        <translation>^^^ first valid scanner profile array after sheet break ^^^</translation>
    </message>
    <message>
        <source>*** initializing CD control simulation ***</source>
        <translation>*** initializing CD control simulation ***</translation>
    </message>
    <message>
        <source>*** grade model value %1 refused for %2, keeping the value in force ***</source>
        <translation>*** grade model value %1 refused for %2, keeping the value in force ***</translation>
    </message>
    <message>
        <source>*** grade model bump test zones without a span refused, keeping the zones in force ***</source>
        <translation>*** grade model bump test zones without a span refused, keeping the zones in force ***</translation>
    </message>
    <message>
        <source>*** grade model bump test databoxes without a span refused, keeping the databoxes in force ***</source>
        <translation>*** grade model bump test databoxes without a span refused, keeping the databoxes in force ***</translation>
    </message>
    <message>
        <source>^^^ changing to grade with code: &quot;%1&quot; ^^^</source>
        <translation>^^^ changing to grade with code: &quot;%1&quot; ^^^</translation>
    </message>
    <message>
        <source>*** unknown grade code encountered: &quot;%1&quot; ***</source>
        <translation>*** unknown grade code encountered: &quot;%1&quot; ***</translation>
    </message>
    <message>
        <source>*** scanner profile timeout --&gt; sheet break ***</source>
        <translation>*** scanner profile timeout --&gt; sheet break ***</translation>
    </message>
    <message>
        <source>*** scanner profile raw array synchronization failure ***</source>
        <translation>*** scanner profile raw array synchronization failure ***</translation>
    </message>
    <message>
        <source>^^^ CD control simulation stands aside, a real actuator link is alive ^^^</source>
        <translation>^^^ CD control simulation stands aside, a real actuator link is alive ^^^</translation>
    </message>
    <message>
        <source>*** actuator link timeout, heart beat stopped ***</source>
        <translation>*** actuator link timeout, heart beat stopped ***</translation>
    </message>
    <message>
        <source>*** scanner link timeout, heart beat stopped ***</source>
        <translation>*** scanner link timeout, heart beat stopped ***</translation>
    </message>
</context>
</TS>
