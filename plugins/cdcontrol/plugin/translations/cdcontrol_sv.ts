<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sv">
<context>
    <name>cdcontrol::CdControl</name>
    <message>
        <source>General CD Controller</source>
        <translation>Allmän CD-regulator</translation>
    </message>
    <message>
        <source>+++ actuator zone #%1 at upper bending limit +++</source>
        <translation>+++ ställdonszon #%1 vid övre böjningsgränsen +++</translation>
    </message>
    <message>
        <source>+++ actuator zone #%1 at lower bending limit +++</source>
        <translation>+++ ställdonszon #%1 vid nedre böjningsgränsen +++</translation>
    </message>
    <message>
        <source>+++ actuator zone #%1 within bending limit +++</source>
        <translation>+++ ställdonszon #%1 inom böjningsgränsen +++</translation>
    </message>
</context>
<context>
    <name>cdcontrol::CdControlInstance</name>
    <message>
        <source>CD control setup data: number of actuator zones</source>
        <translation>CD-reglering, inställningsdata: antal ställdonszoner</translation>
    </message>
    <message>
        <source>CD control setup data: number of databoxes from QCS</source>
        <translation>CD-reglering, inställningsdata: antal databoxar från QCS</translation>
    </message>
    <message>
        <source>CD control setup data: number of grade entries of grade table(s), default = 1</source>
        <translation>CD-reglering, inställningsdata: antal kvalitetsposter i kvalitetstabell(erna), standard = 1</translation>
    </message>
    <message>
        <source>CD control setup data: CD contol actuator type: 0 moisture steam box, 1 moisture water spray, 2 moisture electrical IR, 3 moisture gas heating, 4 weight slice lip head box, 5 weight dilution head box, 6 caliper induction heating, 7 caliper air blow box</source>
        <translation>CD-reglering, inställningsdata: ställdonstyp för CD-regleringen: 0 fukt ångbox, 1 fukt vattenspray, 2 fukt elektrisk IR, 3 fukt gasvärme, 4 ytvikt inloppslåda med läpp, 5 ytvikt inloppslåda med spädning, 6 tjocklek induktionsvärme, 7 tjocklek luftblåsbox</translation>
    </message>
    <message>
        <source>CD control setup data: CD control control mode: 0 static CD control, 1 integrating CD control, 2 dynamic CD control</source>
        <translation>CD-reglering, inställningsdata: regleringsläge för CD-regleringen: 0 statisk CD-reglering, 1 integrerande CD-reglering, 2 dynamisk CD-reglering</translation>
    </message>
    <message>
        <source>CD control actual data: actuator link heart beat of all its Ethernet / serial links, increments every actuator polling there is at least some valid communication on all appropriate actuator links</source>
        <translation>CD-reglering, aktuella data: livstecken för ställdonslänken över alla dess Ethernet- / seriella länkar, ökas vid varje ställdonsavfrågning då det finns åtminstone någon giltig kommunikation på alla berörda ställdonslänkar</translation>
    </message>
    <message>
        <source>CD control actual data: actuator link status OK telling there is at least some valid communication on all appropriate scanner links</source>
        <translation>CD-reglering, aktuella data: ställdonslänkens status OK, anger att det finns åtminstone någon giltig kommunikation på alla berörda scannerlänkar</translation>
    </message>
    <message>
        <source>CD control actual data: scanner link heart beat of all its Ethernet / serial links, increments every actuator polling there is at least some valid communication on all appropriate scanner links</source>
        <translation>CD-reglering, aktuella data: livstecken för scannerlänken över alla dess Ethernet- / seriella länkar, ökas vid varje ställdonsavfrågning då det finns åtminstone någon giltig kommunikation på alla berörda scannerlänkar</translation>
    </message>
    <message>
        <source>CD control actual data: scanner link status OK telling there is at least some valid communication on all appropriate scanner links</source>
        <translation>CD-reglering, aktuella data: scannerlänkens status OK, anger att det finns åtminstone någon giltig kommunikation på alla berörda scannerlänkar</translation>
    </message>
    <message>
        <source>CD control setup data: setup items required for this plugin</source>
        <translation>CD-reglering, inställningsdata: inställningar som detta insticksprogram behöver</translation>
    </message>
    <message>
        <source>CD control actual data: machine speed of the paper / board machine at the reel [m/min,EU]</source>
        <translation>CD-reglering, aktuella data: maskinhastighet för pappers- / kartongmaskinen vid rullstolen [m/min,EU]</translation>
    </message>
    <message>
        <source>CD control actual data: reel number given by the PPS/MIS or alike</source>
        <translation>CD-reglering, aktuella data: tamburnummer från PPS/MIS eller liknande</translation>
    </message>
    <message>
        <source>CD control actual data: reel turnup signal, active on rising edge 0-&gt;1</source>
        <translation>CD-reglering, aktuella data: signal för tamburbyte, aktiv på stigande flank 0-&gt;1</translation>
    </message>
    <message>
        <source>CD control actual data: maximum number of scans of a reel to be accepted for the reel statistics</source>
        <translation>CD-reglering, aktuella data: största antal svep för en tambur som tas med i tamburstatistiken</translation>
    </message>
    <message>
        <source>CD control actual data: minimum number of scans of a reel to be accepted for the reel statistics</source>
        <translation>CD-reglering, aktuella data: minsta antal svep för en tambur för att tas med i tamburstatistiken</translation>
    </message>
    <message>
        <source>CD control actual data: transport delay time of the paper / board machine due to transport through the machine [s]</source>
        <translation>CD-reglering, aktuella data: transportfördröjning i pappers- / kartongmaskinen på grund av transporten genom maskinen [s]</translation>
    </message>
    <message>
        <source>CD control actual data: remaining delay time of the paper / board machine due to transport through the machine [s]</source>
        <translation>CD-reglering, aktuella data: återstående fördröjning i pappers- / kartongmaskinen på grund av transporten genom maskinen [s]</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile timeout flag for indicating sheet break condition</source>
        <translation>CD-reglering, aktuella data: flagga för timeout av scannerprofilen, anger banbrott</translation>
    </message>
    <message>
        <source>CD control actual data: pressure difference between low and high consistency headers</source>
        <translation>CD-reglering, aktuella data: tryckskillnad mellan låg- och högkoncentrationsfördelaren</translation>
    </message>
    <message>
        <source>CD control actual data: measured dilution flow to low consistency header</source>
        <translation>CD-reglering, aktuella data: uppmätt spädflöde till lågkoncentrationsfördelaren</translation>
    </message>
    <message>
        <source>CD control actual data: measured / calculated flow to high consistency header or total headbox flow</source>
        <translation>CD-reglering, aktuella data: uppmätt / beräknat flöde till högkoncentrationsfördelaren eller totalt inloppslådsflöde</translation>
    </message>
    <message>
        <source>CD control actual data: flow ratio between low and high consistency headers</source>
        <translation>CD-reglering, aktuella data: flödesförhållande mellan låg- och högkoncentrationsfördelaren</translation>
    </message>
    <message>
        <source>CD control actual data: actuator system (beam..) has been retracted from web and thus not in operation anymore</source>
        <translation>CD-reglering, aktuella data: ställdonssystemet (balken..) har dragits tillbaka från banan och är därför inte längre i drift</translation>
    </message>
    <message>
        <source>CD control actual data: actuator breaker tripped, this applies mainly to air blow boxes and infrared heaters</source>
        <translation>CD-reglering, aktuella data: ställdonets brytare har löst ut, gäller främst luftblåsboxar och IR-värmare</translation>
    </message>
    <message>
        <source>CD control actual data: sum of all actuator responses across the web, all actuators moving by the same amount to the same direction</source>
        <translation>CD-reglering, aktuella data: summan av alla ställdonsresponser över banan, alla ställdon rör sig lika mycket åt samma håll</translation>
    </message>
    <message>
        <source>CD control actual data: difference of all actuator responses across the web, all actuators moving by the same amount to the opposite directions</source>
        <translation>CD-reglering, aktuella data: skillnaden mellan alla ställdonsresponser över banan, alla ställdon rör sig lika mycket åt motsatta håll</translation>
    </message>
    <message>
        <source>CD control actual data: statistics information of the actuator response array</source>
        <translation>CD-reglering, aktuella data: statistik för ställdonsresponsens fält</translation>
    </message>
    <message>
        <source>CD control actual data: array holding the actuator response function</source>
        <translation>CD-reglering, aktuella data: fält med ställdonets responsfunktion</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of the relative shrinkage profile across the web [%]</source>
        <translation>CD-reglering, aktuella data: statistik för den relativa krympningsprofilen över banan [%]</translation>
    </message>
    <message>
        <source>CD control actual data: relative shrinkage profile across the web [%]</source>
        <translation>CD-reglering, aktuella data: relativ krympningsprofil över banan [%]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator setpoint array holding the real setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-reglering, aktuella data: statistik för ställdonens börvärdesfält med de verkliga börvärdespositionerna för alla CD-ställdonszoner över banan [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator setpoint array holding the real setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-reglering, aktuella data: ställdonens börvärdesfält med de verkliga börvärdespositionerna för alla CD-ställdonszoner över banan [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator setpoint array holding the setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-reglering, aktuella data: statistik för ställdonens börvärdesfält med börvärdespositionerna för alla CD-ställdonszoner över banan [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator setpoint array holding the setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-reglering, aktuella data: ställdonens börvärdesfält med börvärdespositionerna för alla CD-ställdonszoner över banan [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator feedback array holding the real feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-reglering, aktuella data: statistik för ställdonens återkopplingsfält med de verkliga återkopplade positionerna för alla CD-ställdonszoner över banan [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator feedback array holding the real feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-reglering, aktuella data: ställdonens återkopplingsfält med de verkliga återkopplade positionerna för alla CD-ställdonszoner över banan [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator feedback array holding the feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-reglering, aktuella data: statistik för ställdonens återkopplingsfält med de återkopplade positionerna för alla CD-ställdonszoner över banan [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator feedback array holding the feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-reglering, aktuella data: ställdonens återkopplingsfält med de återkopplade positionerna för alla CD-ställdonszoner över banan [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator feedback history holding the history of feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-reglering, aktuella data: ställdonens återkopplingshistorik med historiken över de återkopplade positionerna för alla CD-ställdonszoner över banan [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator array holding the calculated slice lip geometry based on the positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-reglering, aktuella data: ställdonsfält med den beräknade läppgeometrin utifrån positionerna för alla CD-ställdonszoner över banan [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator array holding the calculated slice lip bending based on the positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-reglering, aktuella data: ställdonsfält med den beräknade läppböjningen utifrån positionerna för alla CD-ställdonszoner över banan [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: values for actuator zone in local mode array, true = local, false = any other mode</source>
        <translation>CD-reglering, aktuella data: värden i fältet för ställdonszoner i lokalt läge, true = lokalt, false = annat läge</translation>
    </message>
    <message>
        <source>CD control actual data: values of actuator zone status array, bit0 = zone disabled, bit1 = zone failure, bit2 = positioning error, bit3 = spare error, bit4/5 = upper/lower actuator limit, bit6/7 = upper/lower control limit, bit8/9 = upper/lower bend limit</source>
        <translation>CD-reglering, aktuella data: värden i fältet för ställdonszonernas status, bit0 = zon avstängd, bit1 = zonfel, bit2 = positioneringsfel, bit3 = reservfel, bit4/5 = övre/undre ställdonsgräns, bit6/7 = övre/undre reglergräns, bit8/9 = övre/undre böjningsgräns</translation>
    </message>
    <message>
        <source>CD control actual data: values of real actuator zone status array, 0 = zone OK, bit1 = zone FAILED, bit2 = zone POSERROR</source>
        <translation>CD-reglering, aktuella data: värden i fältet för ställdonszonernas verkliga status, 0 = zon OK, bit1 = zon FAILED, bit2 = zon POSERROR</translation>
    </message>
    <message>
        <source>CD control actual data: history of actuator zone status array, bit0 = zone disabled, bit1 = zone failure, bit2 = positioning error, bit3 = spare error, bit4/5 = upper/lower actuator limit, bit6/7 = upper/lower control limit, bit8/9 = upper/lower bend limit</source>
        <translation>CD-reglering, aktuella data: historik för fältet med ställdonszonernas status, bit0 = zon avstängd, bit1 = zonfel, bit2 = positioneringsfel, bit3 = reservfel, bit4/5 = övre/undre ställdonsgräns, bit6/7 = övre/undre reglergräns, bit8/9 = övre/undre böjningsgräns</translation>
    </message>
    <message>
        <source>CD control actual data: history of actuator zone mode array, 0 = auto, 1 = remote, 2 = manual, 3 = local</source>
        <translation>CD-reglering, aktuella data: historik för fältet med ställdonszonernas lägen, 0 = auto, 1 = fjärr, 2 = manuell, 3 = lokal</translation>
    </message>
    <message>
        <source>CD control setup data: texts to describe each of the stored actuator setpoint arrays, will be displayed to describe the selected stored actuator setpoint array</source>
        <translation>CD-reglering, inställningsdata: texter som beskriver vart och ett av de sparade börvärdesfälten för ställdon, visas för att beskriva det valda sparade börvärdesfältet</translation>
    </message>
    <message>
        <source>CD control setup data: index into mapped target profile array, for addressing one out of many target profiles</source>
        <translation>CD-reglering, inställningsdata: index i fältet med mappade målprofiler, för att välja en av flera målprofiler</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of stored actuator setpoint array holding the stored actuator setpoints used for backup / recovery</source>
        <translation>CD-reglering, aktuella data: statistik för det sparade börvärdesfältet med de sparade ställdonsbörvärdena för säkerhetskopiering / återställning</translation>
    </message>
    <message>
        <source>CD control actual data: stored actuator setpoint array holding the stored actuator setpoints used for backup / recovery</source>
        <translation>CD-reglering, aktuella data: sparat börvärdesfält med de sparade ställdonsbörvärdena för säkerhetskopiering / återställning</translation>
    </message>
    <message>
        <source>CD control actual data: load setpoints from selected stored actuator setpoint array</source>
        <translation>CD-reglering, aktuella data: läs in börvärden från det valda sparade börvärdesfältet</translation>
    </message>
    <message>
        <source>CD control actual data: save setpoints to selected stored actuator setpoint array</source>
        <translation>CD-reglering, aktuella data: spara börvärden i det valda sparade börvärdesfältet</translation>
    </message>
    <message>
        <source>CD control actual data: scanner position telling where the scanner is actually scanning</source>
        <translation>CD-reglering, aktuella data: scannerposition, anger var scannern mäter just nu</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile raw array holding the raw scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD-reglering, aktuella data: rådatafält för scannerprofilen med scannerns råa mätvärden från den berörda givaren över banan</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile raw flags holding the information about validity of individual databoxes of the appropriate sensor across the web, 0 = valid</source>
        <translation>CD-reglering, aktuella data: råflaggor för scannerprofilen med information om giltigheten för de enskilda databoxarna från den berörda givaren över banan, 0 = giltig</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile validity information telling the scanner (raw) profile data is valid and usable</source>
        <translation>CD-reglering, aktuella data: scannerprofilens giltighet, anger att scannerns (rå)profildata är giltiga och användbara</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile #2 raw array holding the raw scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD-reglering, aktuella data: rådatafält för scannerprofil #2 med scannerns råa mätvärden från den berörda givaren över banan</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile #2 raw flags holding the information about validity of individual databoxes of the appropriate sensor across the web, 0 = valid</source>
        <translation>CD-reglering, aktuella data: råflaggor för scannerprofil #2 med information om giltigheten för de enskilda databoxarna från den berörda givaren över banan, 0 = giltig</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile #2 validity information telling the scanner (raw) profile data is valid and usable</source>
        <translation>CD-reglering, aktuella data: giltighet för scannerprofil #2, anger att scannerns (rå)profildata är giltiga och användbara</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of scanner profile array holding the scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD-reglering, aktuella data: statistik för scannerprofilens fält med scannerns mätvärden från den berörda givaren över banan</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile array holding the scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD-reglering, aktuella data: scannerprofilens fält med scannerns mätvärden från den berörda givaren över banan</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile history holding the history of scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD-reglering, aktuella data: scannerprofilens historik med historiken över scannerns mätvärden från den berörda givaren över banan</translation>
    </message>
    <message>
        <source>CD control actual data: adjusted scanner profile array holding the scanner measurement values minus the target profile of the appropriate sensor across the web</source>
        <translation>CD-reglering, aktuella data: justerat fält för scannerprofilen med scannerns mätvärden minus målprofilen för den berörda givaren över banan</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile 2D statistics of the scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD-reglering, aktuella data: 2D-statistik för scannerprofilen av scannerns mätvärden från den berörda givaren över banan</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile 2D statistics history of the scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD-reglering, aktuella data: historik för scannerprofilens 2D-statistik av scannerns mätvärden från den berörda givaren över banan</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of filtered profile array holding the filtered values of the appropriate sensor across the web</source>
        <translation>CD-reglering, aktuella data: statistik för det filtrerade profilfältet med de filtrerade värdena från den berörda givaren över banan</translation>
    </message>
    <message>
        <source>CD control actual data: filtered profile array holding the filtered values of the appropriate sensor across the web</source>
        <translation>CD-reglering, aktuella data: filtrerat profilfält med de filtrerade värdena från den berörda givaren över banan</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of mapped profile array holding the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD-reglering, aktuella data: statistik för det mappade profilfältet med de mappade (och filtrerade..) värdena från den berörda givaren över banan</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile array holding the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD-reglering, aktuella data: mappat profilfält med de mappade (och filtrerade..) värdena från den berörda givaren över banan</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile history holding the history of the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD-reglering, aktuella data: historik för den mappade profilen med historiken över de mappade (och filtrerade..) värdena från den berörda givaren över banan</translation>
    </message>
    <message>
        <source>CD control actual data: adjusted mapped profile array holding the mapped (and filtered..) values minus the target profile of the appropriate sensor across the web</source>
        <translation>CD-reglering, aktuella data: justerat mappat profilfält med de mappade (och filtrerade..) värdena minus målprofilen för den berörda givaren över banan</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile 2D statistics of the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD-reglering, aktuella data: 2D-statistik för den mappade profilen av de mappade (och filtrerade..) värdena från den berörda givaren över banan</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile 2D statistics history of the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD-reglering, aktuella data: historik för den mappade profilens 2D-statistik av de mappade (och filtrerade..) värdena från den berörda givaren över banan</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of mapped error profile array holding the mapped (and filtered..) values of the error profile used for CD controls</source>
        <translation>CD-reglering, aktuella data: statistik för det mappade felprofilfältet med de mappade (och filtrerade..) värdena för felprofilen som CD-regleringen använder</translation>
    </message>
    <message>
        <source>CD control actual data: mapped error profile array holding the mapped (and filtered..) values of the error profile used for CD controls</source>
        <translation>CD-reglering, aktuella data: mappat felprofilfält med de mappade (och filtrerade..) värdena för felprofilen som CD-regleringen använder</translation>
    </message>
    <message>
        <source>CD control setup data: texts to describe each of the mapped target profiles, will be displayed to describe the selected target profile</source>
        <translation>CD-reglering, inställningsdata: texter som beskriver var och en av de mappade målprofilerna, visas för att beskriva den valda målprofilen</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of mapped target profile array holding the mapped target profile used for CD controls</source>
        <translation>CD-reglering, aktuella data: statistik för det mappade målprofilfältet med den mappade målprofil som CD-regleringen använder</translation>
    </message>
    <message>
        <source>CD control actual data: mapped target profile array holding the mapped target profile used for CD controls</source>
        <translation>CD-reglering, aktuella data: mappat målprofilfält med den mappade målprofil som CD-regleringen använder</translation>
    </message>
    <message>
        <source>CD control actual data: clear mapped target profile array, e.g. reset all its actual data to 0</source>
        <translation>CD-reglering, aktuella data: töm det mappade målprofilfältet, dvs. nollställ alla dess aktuella värden</translation>
    </message>
    <message>
        <source>CD control actual data: sample mapped target profile array, e.g. take a snapshot of the actual mapped profile and take it for the new target</source>
        <translation>CD-reglering, aktuella data: ta prov till det mappade målprofilfältet, dvs. ta en ögonblicksbild av den aktuella mappade profilen och använd den som nytt mål</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control target profile array holding the target profile used for CD controls</source>
        <translation>CD-reglering, aktuella data: statistik för CD-regleringens målprofilfält med den målprofil som CD-regleringen använder</translation>
    </message>
    <message>
        <source>CD control actual data: CD control target profile array holding the target profile used for CD controls</source>
        <translation>CD-reglering, aktuella data: CD-regleringens målprofilfält med den målprofil som CD-regleringen använder</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control error profile array holding the actual error profile before the current control action</source>
        <translation>CD-reglering, aktuella data: statistik för CD-regleringens felprofilfält med den aktuella felprofilen före det pågående regleringsingreppet</translation>
    </message>
    <message>
        <source>CD control actual data: CD control error profile array holding the actual error profile before the current control action</source>
        <translation>CD-reglering, aktuella data: CD-regleringens felprofilfält med den aktuella felprofilen före det pågående regleringsingreppet</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control position delta array holding the actuator position changes due to the current control action</source>
        <translation>CD-reglering, aktuella data: statistik för CD-regleringens positionsändringsfält med ställdonens positionsändringar från det pågående regleringsingreppet</translation>
    </message>
    <message>
        <source>CD control actual data: CD control position delta array holding the actuator position changes due to the current control action</source>
        <translation>CD-reglering, aktuella data: CD-regleringens positionsändringsfält med ställdonens positionsändringar från det pågående regleringsingreppet</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control remaining error array holding the error profile which is expected to remain after the current control action</source>
        <translation>CD-reglering, aktuella data: statistik för CD-regleringens restfelsfält med den felprofil som väntas kvarstå efter det pågående regleringsingreppet</translation>
    </message>
    <message>
        <source>CD control actual data: CD control remaining error array holding the error profile which is expected to remain after the current control action</source>
        <translation>CD-reglering, aktuella data: CD-regleringens restfelsfält med den felprofil som väntas kvarstå efter det pågående regleringsingreppet</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control model delta array holding the expected sensor changes due to the current control action</source>
        <translation>CD-reglering, aktuella data: statistik för CD-regleringens modelländringsfält med de förväntade givarändringarna från det pågående regleringsingreppet</translation>
    </message>
    <message>
        <source>CD control actual data: CD control model delta array holding the expected sensor changes due to the current control action</source>
        <translation>CD-reglering, aktuella data: CD-regleringens modelländringsfält med de förväntade givarändringarna från det pågående regleringsingreppet</translation>
    </message>
    <message>
        <source>CD control actual data: CD control model delta filtered array holding the expected filtered sensor changes due to the current control action</source>
        <translation>CD-reglering, aktuella data: CD-regleringens filtrerade modelländringsfält med de förväntade filtrerade givarändringarna från det pågående regleringsingreppet</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control sensor delta array holding the actual sensor changes due to the current control action</source>
        <translation>CD-reglering, aktuella data: statistik för CD-regleringens givarändringsfält med de verkliga givarändringarna från det pågående regleringsingreppet</translation>
    </message>
    <message>
        <source>CD control actual data: CD control sensor delta array holding the actual sensor changes due to the current control action</source>
        <translation>CD-reglering, aktuella data: CD-regleringens givarändringsfält med de verkliga givarändringarna från det pågående regleringsingreppet</translation>
    </message>
    <message>
        <source>CD control actual data: CD control sensor delta filtered array holding the actual filtered sensor changes due to the current control action</source>
        <translation>CD-reglering, aktuella data: CD-regleringens filtrerade givarändringsfält med de verkliga filtrerade givarändringarna från det pågående regleringsingreppet</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation weight array holding the actual weighting profile of the filtered model and sensor delta arrays</source>
        <translation>CD-reglering, aktuella data: CD-regleringens korrelationsviktfält med den aktuella viktningsprofilen för de filtrerade modell- och givarändringsfälten</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient array holding the correlation coefficients for sensor and model data cross correlation</source>
        <translation>CD-reglering, aktuella data: CD-regleringens korrelationskoefficientfält med koefficienterna för korskorrelationen mellan givar- och modelldata</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation clear all correlation coefficient calculation trends</source>
        <translation>CD-reglering, aktuella data: CD-regleringens korrelation: töm alla trender för beräkningen av korrelationskoefficienten</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation calculation time stamp holding the trend axis for the correlation coefficient being identified</source>
        <translation>CD-reglering, aktuella data: tidsstämpel för CD-regleringens korrelationsberäkning med trendaxeln för korrelationskoefficienten som identifieras</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the correlation coefficient being identified</source>
        <translation>CD-reglering, aktuella data: resultat av CD-regleringens beräkning av korrelationskoefficienten med trenden för korrelationskoefficienten som identifieras</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the lower raw databox being identified</source>
        <translation>CD-reglering, aktuella data: resultat av CD-regleringens beräkning av korrelationskoefficienten med trenden för den undre råa databoxen som identifieras</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the lower filtered databox being identified</source>
        <translation>CD-reglering, aktuella data: resultat av CD-regleringens beräkning av korrelationskoefficienten med trenden för den undre filtrerade databoxen som identifieras</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the upper raw databox being identified</source>
        <translation>CD-reglering, aktuella data: resultat av CD-regleringens beräkning av korrelationskoefficienten med trenden för den övre råa databoxen som identifieras</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the upper filtered databox being identified</source>
        <translation>CD-reglering, aktuella data: resultat av CD-regleringens beräkning av korrelationskoefficienten med trenden för den övre filtrerade databoxen som identifieras</translation>
    </message>
    <message>
        <source>CD control actual data: value of the CD control counter, normally counting down and then relaoding to the advised filter depth</source>
        <translation>CD-reglering, aktuella data: värdet på CD-regleringens räknare, räknar normalt nedåt och laddas sedan om med det rekommenderade filterdjupet</translation>
    </message>
    <message>
        <source>CD control actual data: value of the CD control adaptive gain telling how much actuators position change will be caused by a sensor value change</source>
        <translation>CD-reglering, aktuella data: värdet på CD-regleringens adaptiva förstärkning, anger hur stor ändring av ställdonens position en ändring av givarvärdet ger</translation>
    </message>
    <message>
        <source>CD control actual data: Impact feedbacks holding the position feedbacks of all CD actuator zones across the web [%,EU]</source>
        <translation>CD-reglering, aktuella data: Impact-återkopplingar med positionsåterkopplingarna för alla CD-ställdonszoner över banan [%,EU]</translation>
    </message>
    <message>
        <source>CD control actual data: Impact setpoints holding the position setpoints of all CD actuator zones across the web [%,EU]</source>
        <translation>CD-reglering, aktuella data: Impact-börvärden med positionsbörvärdena för alla CD-ställdonszoner över banan [%,EU]</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone modes of all CD actuator zones across the web, 0 = false = AUTO, 1 = true = MANUAL</source>
        <translation>CD-reglering, aktuella data: Impact-zonlägen för alla CD-ställdonszoner över banan, 0 = false = AUTO, 1 = true = MANUAL</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone status of all CD actuator zones across the web, 0 = false = OK, 1 = true = FAILED</source>
        <translation>CD-reglering, aktuella data: Impact-zonstatus för alla CD-ställdonszoner över banan, 0 = false = OK, 1 = true = FAILED</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone open circuit of all CD actuator zones across the web, 0 = false = OK, 1 = true = OPEN CIRCUIT</source>
        <translation>CD-reglering, aktuella data: Impact-zonavbrott för alla CD-ställdonszoner över banan, 0 = false = OK, 1 = true = OPEN CIRCUIT</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone short circuit of all CD actuator zones across the web, 0 = false = OK, 1 = true = SHORT CIRCUIT</source>
        <translation>CD-reglering, aktuella data: Impact-zonkortslutning för alla CD-ställdonszoner över banan, 0 = false = OK, 1 = true = SHORT CIRCUIT</translation>
    </message>
    <message>
        <source>CD control setup data: verbose level for debug messages: 0 quiet, 1 normal, 2 extensive</source>
        <translation>CD-reglering, inställningsdata: detaljnivå för felsökningsmeddelanden: 0 tyst, 1 normal, 2 utförlig</translation>
    </message>
    <message>
        <source>CD control setup data: name of this Tarn product</source>
        <translation>CD-reglering, inställningsdata: namnet på denna Tarn-produkt</translation>
    </message>
    <message>
        <source>CD control setup data: name of this customer specific installation</source>
        <translation>CD-reglering, inställningsdata: namnet på denna kundspecifika installation</translation>
    </message>
    <message>
        <source>CD control setup data: length of web from actuator to scanner [m,EU]</source>
        <translation>CD-reglering, inställningsdata: banlängd från ställdon till scanner [m,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: flow ratio calculation mode, 0 = pressure diff., 1 = flow ratio LC / HC, 2 = flow ratio LC / HEADBOX, 3 = flow ratio %</source>
        <translation>CD-reglering, inställningsdata: beräkningssätt för flödesförhållandet, 0 = tryckskillnad, 1 = flödesförhållande LC / HC, 2 = flödesförhållande LC / HEADBOX, 3 = flödesförhållande %</translation>
    </message>
    <message>
        <source>CD control setup data: flow ratio reference automatically holding the flow ratio when relative gain got set</source>
        <translation>CD-reglering, inställningsdata: referens för flödesförhållandet, håller automatiskt flödesförhållandet från när den relativa förstärkningen ställdes in</translation>
    </message>
    <message>
        <source>CD control setup data: low side zone used for a bump test</source>
        <translation>CD-reglering, inställningsdata: zon på den låga sidan för ett stegtest</translation>
    </message>
    <message>
        <source>CD control setup data: high side zone used for a bump test</source>
        <translation>CD-reglering, inställningsdata: zon på den höga sidan för ett stegtest</translation>
    </message>
    <message>
        <source>CD control setup data: low side response databox of a bump test</source>
        <translation>CD-reglering, inställningsdata: responsdatabox på den låga sidan vid ett stegtest</translation>
    </message>
    <message>
        <source>CD control setup data: high side response databox of a bump test</source>
        <translation>CD-reglering, inställningsdata: responsdatabox på den höga sidan vid ett stegtest</translation>
    </message>
    <message>
        <source>CD control setup data: actuator relative gain = actuator zone change related to profile change, both given in appropriate engineering units</source>
        <translation>CD-reglering, inställningsdata: ställdonets relativa förstärkning = ändring av ställdonszonen i förhållande till profiländringen, båda i respektive tekniska enheter</translation>
    </message>
    <message>
        <source>CD control setup data: actuator gain reference automatically holding the profile average when relative gain got set</source>
        <translation>CD-reglering, inställningsdata: referens för ställdonsförstärkningen, håller automatiskt profilens medelvärde från när den relativa förstärkningen ställdes in</translation>
    </message>
    <message>
        <source>CD control setup data: relative width of actuator zone response, e.g. if the width of one actuator zone is 4&quot;, and the total width of the response on the web is 12&quot;, then the response width will be 3.0</source>
        <translation>CD-reglering, inställningsdata: relativ bredd på ställdonszonens respons, t.ex. om en ställdonszon är 4&quot; bred och hela responsen på banan är 12&quot; bred blir responsbredden 3.0</translation>
    </message>
    <message>
        <source>CD control setup data: mode for actuator zone response curve generation, mode = 0 uses a cosine function, mode = 1 uses a specially tailored polynome function</source>
        <translation>CD-reglering, inställningsdata: läge för att skapa ställdonszonens responskurva, mode = 0 använder en cosinusfunktion, mode = 1 en särskilt anpassad polynomfunktion</translation>
    </message>
    <message>
        <source>CD control setup data: physical width of an actuator zone [mm,EU]</source>
        <translation>CD-reglering, inställningsdata: fysisk bredd på en ställdonszon [mm,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: physical width of a single databox [mm,EU]</source>
        <translation>CD-reglering, inställningsdata: fysisk bredd på en enskild databox [mm,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: width of an edge actuator zone relative to a normal actuator zone [%]</source>
        <translation>CD-reglering, inställningsdata: bredd på en kantställdonszon i förhållande till en normal ställdonszon [%]</translation>
    </message>
    <message>
        <source>CD control setup data: number of edge actuator zones per side with different width</source>
        <translation>CD-reglering, inställningsdata: antal kantställdonszoner per sida med avvikande bredd</translation>
    </message>
    <message>
        <source>CD control setup data: order of polynome for smoothing the shrinkage</source>
        <translation>CD-reglering, inställningsdata: polynomets ordning för utjämning av krympningen</translation>
    </message>
    <message>
        <source>CD control setup data: relative shrinkage at the edges of the web</source>
        <translation>CD-reglering, inställningsdata: relativ krympning vid banans kanter</translation>
    </message>
    <message>
        <source>CD control setup data: number of grade models of model prameter tables, default = 1</source>
        <translation>CD-reglering, inställningsdata: antal kvalitetsmodeller i modellparametertabellerna, standard = 1</translation>
    </message>
    <message>
        <source>CD control setup data: grade code table keeping the grade codes of all possible grades</source>
        <translation>CD-reglering, inställningsdata: kvalitetskodtabell med kvalitetskoderna för alla möjliga kvaliteter</translation>
    </message>
    <message>
        <source>CD control setup data: grade enable models table telling which of the models are enabled</source>
        <translation>CD-reglering, inställningsdata: kvalitetstabell över aktiverade modeller, anger vilka modeller som är aktiverade</translation>
    </message>
    <message>
        <source>CD control setup data: grade general (index) table holding the indices to the general models for all possible grades</source>
        <translation>CD-reglering, inställningsdata: kvalitetstabell (index) för allmänna modeller med indexen till de allmänna modellerna för alla möjliga kvaliteter</translation>
    </message>
    <message>
        <source>CD control setup data: grade response (index) table holding the indices to the response models for all possible grades</source>
        <translation>CD-reglering, inställningsdata: kvalitetstabell (index) för responsmodeller med indexen till responsmodellerna för alla möjliga kvaliteter</translation>
    </message>
    <message>
        <source>CD control setup data: grade mapping (index) table holding the indices to the mapping models for all possible grades</source>
        <translation>CD-reglering, inställningsdata: kvalitetstabell (index) för mappningsmodeller med indexen till mappningsmodellerna för alla möjliga kvaliteter</translation>
    </message>
    <message>
        <source>CD control setup data: grade general model table holding the parameters of all general models</source>
        <translation>CD-reglering, inställningsdata: tabell över allmänna kvalitetsmodeller med parametrarna för alla allmänna modeller</translation>
    </message>
    <message>
        <source>CD control setup data: grade response model table holding the parameters of all response models</source>
        <translation>CD-reglering, inställningsdata: tabell över kvalitetens responsmodeller med parametrarna för alla responsmodeller</translation>
    </message>
    <message>
        <source>CD control setup data: grade mapping model table holding the parameters of all mapping models</source>
        <translation>CD-reglering, inställningsdata: tabell över kvalitetens mappningsmodeller med parametrarna för alla mappningsmodeller</translation>
    </message>
    <message>
        <source>CD control setup data: grade general index holding the current index to the general model table</source>
        <translation>CD-reglering, inställningsdata: allmänt kvalitetsindex med det aktuella indexet i tabellen över allmänna modeller</translation>
    </message>
    <message>
        <source>CD control setup data: grade response index holding the current index to the response model table</source>
        <translation>CD-reglering, inställningsdata: kvalitetens responsindex med det aktuella indexet i tabellen över responsmodeller</translation>
    </message>
    <message>
        <source>CD control setup data: grade mapping index holding the current index to the mapping model table</source>
        <translation>CD-reglering, inställningsdata: kvalitetens mappningsindex med det aktuella indexet i tabellen över mappningsmodeller</translation>
    </message>
    <message>
        <source>CD control setup data: grade current index into grade table(s), default = 0</source>
        <translation>CD-reglering, inställningsdata: aktuellt kvalitetsindex i kvalitetstabell(erna), standard = 0</translation>
    </message>
    <message>
        <source>CD control setup data: grade current code to automatically select an index of the grade table(s)</source>
        <translation>CD-reglering, inställningsdata: aktuell kvalitetskod för att automatiskt välja ett index i kvalitetstabell(erna)</translation>
    </message>
    <message>
        <source>CD control setup data: scanner profile timeout for sheet break detection, 0 disables [s]</source>
        <translation>CD-reglering, inställningsdata: timeout för scannerprofilen för att upptäcka banbrott, 0 stänger av [s]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum scanner profile average and individual profile values [EU]</source>
        <translation>CD-reglering, inställningsdata: högsta medelvärde och enskilda profilvärden för scannerprofilen [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum scanner profile average and individual profile values [EU]</source>
        <translation>CD-reglering, inställningsdata: lägsta medelvärde och enskilda profilvärden för scannerprofilen [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum acceptable relative 2-sigma value for scanner profile [%]</source>
        <translation>CD-reglering, inställningsdata: högsta godtagbara relativa 2-sigma-värde för scannerprofilen [%]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum acceptable width of scanner profile in percent of total [%]</source>
        <translation>CD-reglering, inställningsdata: minsta godtagbara bredd på scannerprofilen i procent av hela bredden [%]</translation>
    </message>
    <message>
        <source>CD control setup data: edge limit for automatic detection of scanner edges out of the raw data</source>
        <translation>CD-reglering, inställningsdata: kantgräns för automatisk identifiering av scannerkanterna ur rådata</translation>
    </message>
    <message>
        <source>CD control setup data: reverse orientation of scanner profile</source>
        <translation>CD-reglering, inställningsdata: omvänd riktning för scannerprofilen</translation>
    </message>
    <message>
        <source>CD control setup data: mixing with continuous weighting of scanner profile #1 and #2, 0 means all #1, 1 means all #2</source>
        <translation>CD-reglering, inställningsdata: blandning med steglös viktning av scannerprofil #1 och #2, 0 betyder bara #1, 1 betyder bara #2</translation>
    </message>
    <message>
        <source>CD control setup data: profile average value for scanner simulation [EU]</source>
        <translation>CD-reglering, inställningsdata: profilens medelvärde för scannersimuleringen [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: number of edge databoxes forced to zero for scanner simulation profile</source>
        <translation>CD-reglering, inställningsdata: antal kantdataboxar som tvingas till noll i scannersimuleringens profil</translation>
    </message>
    <message>
        <source>CD control setup data: random noise value for scanner simulation [EU]</source>
        <translation>CD-reglering, inställningsdata: värde för slumpbrus i scannersimuleringen [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: random walk value for scanner simulation [EU]</source>
        <translation>CD-reglering, inställningsdata: värde för slumpvandring i scannersimuleringen [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: random bump value for scanner simulation [EU]</source>
        <translation>CD-reglering, inställningsdata: värde för slumpmässiga steg i scannersimuleringen [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: lower side response databox offset for the simulation model</source>
        <translation>CD-reglering, inställningsdata: förskjutning av responsdataboxen på den undre sidan för simuleringsmodellen</translation>
    </message>
    <message>
        <source>CD control setup data: upper side response databox offset for the simulation model</source>
        <translation>CD-reglering, inställningsdata: förskjutning av responsdataboxen på den övre sidan för simuleringsmodellen</translation>
    </message>
    <message>
        <source>CD control setup data: scanner simulation cycle time for test of cdcontrol [sec + fraction], 0 disables simulation</source>
        <translation>CD-reglering, inställningsdata: cykeltid för scannersimuleringen vid test av cdcontrol [s + delar], 0 stänger av simuleringen</translation>
    </message>
    <message>
        <source>CD control setup data: initialization of CD control simulation scanner profiles and actuator positions</source>
        <translation>CD-reglering, inställningsdata: initiering av CD-regleringssimuleringens scannerprofiler och ställdonspositioner</translation>
    </message>
    <message>
        <source>CD control setup data: mapping of the actuator zones to the QCS databoxes</source>
        <translation>CD-reglering, inställningsdata: mappning av ställdonszonerna till QCS-databoxarna</translation>
    </message>
    <message>
        <source>CD control setup data: calculation of the CD control mapping, triggered by changing the value from 0 to 1, typically accomplished by pressing a push button</source>
        <translation>CD-reglering, inställningsdata: beräkning av CD-regleringens mappning, startas när värdet ändras från 0 till 1, vanligen genom att trycka på en knapp</translation>
    </message>
    <message>
        <source>CD control setup data: maximum actuator position [%,EU]</source>
        <translation>CD-reglering, inställningsdata: högsta ställdonsposition [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum actuator position [%,EU]</source>
        <translation>CD-reglering, inställningsdata: lägsta ställdonsposition [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum position for all actuators if CD control is active [%,EU]</source>
        <translation>CD-reglering, inställningsdata: högsta position för alla ställdon när CD-regleringen är aktiv [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum position for all actuators if CD control is active [%,EU]</source>
        <translation>CD-reglering, inställningsdata: lägsta position för alla ställdon när CD-regleringen är aktiv [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: average position for all actuators if CD control is active [%,EU]</source>
        <translation>CD-reglering, inställningsdata: medelposition för alla ställdon när CD-regleringen är aktiv [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: deadband for actuator positioning [%,EU]</source>
        <translation>CD-reglering, inställningsdata: dödband för ställdonspositionering [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum position difference between adjacent actuator zones [%,EU], 0 disables this feature (default)</source>
        <translation>CD-reglering, inställningsdata: största positionsskillnad mellan intilliggande ställdonszoner [%,EU], 0 stänger av funktionen (standard)</translation>
    </message>
    <message>
        <source>CD control setup data: maximum bending of slice lip at any actuator zone [%,EU], 0 disables this feature (default)</source>
        <translation>CD-reglering, inställningsdata: största böjning av läppen vid någon ställdonszon [%,EU], 0 stänger av funktionen (standard)</translation>
    </message>
    <message>
        <source>CD control setup data: maximum position stepping of any actuator zone [%,EU], 0 disables this feature (default)</source>
        <translation>CD-reglering, inställningsdata: största positionssteg för någon ställdonszon [%,EU], 0 stänger av funktionen (standard)</translation>
    </message>
    <message>
        <source>CD control setup data: operation mode of offsheet actuator zones, 0 = move to minimum position, 1 = no positioning movement, 2 = exactly to last neighbor, 3 = parallel to last neighbor</source>
        <translation>CD-reglering, inställningsdata: driftläge för ställdonszoner utanför banan, 0 = gå till lägsta position, 1 = ingen positioneringsrörelse, 2 = exakt till sista grannen, 3 = parallellt med sista grannen</translation>
    </message>
    <message>
        <source>CD control setup data: acceleration mode of the actuator for slow thermal systems, 0 (false) disables, 1 (true) enables</source>
        <translation>CD-reglering, inställningsdata: accelerationsläge för ställdonet i långsamma termiska system, 0 (false) stänger av, 1 (true) slår på</translation>
    </message>
    <message>
        <source>CD control setup data: flag for no real feedbacks available from actuator system, 0 (false) real feedbacks, 1 (true) no real feedbacks</source>
        <translation>CD-reglering, inställningsdata: flagga för att ställdonssystemet saknar verklig återkoppling, 0 (false) verklig återkoppling, 1 (true) ingen verklig återkoppling</translation>
    </message>
    <message>
        <source>CD control setup data: flag for no real status available from actuator system, 0 (false) real status, 1 (true) no real status</source>
        <translation>CD-reglering, inställningsdata: flagga för att ställdonssystemet saknar verklig status, 0 (false) verklig status, 1 (true) ingen verklig status</translation>
    </message>
    <message>
        <source>CD control setup data: flag for waiting for all actuator zones to be positioned before allowing CD controls to continue, 0 disable, 1 enable</source>
        <translation>CD-reglering, inställningsdata: flagga för att vänta tills alla ställdonszoner är positionerade innan CD-regleringen får fortsätta, 0 av, 1 på</translation>
    </message>
    <message>
        <source>CD control setup data: time constant of actuators [sec], below 100 sec. it&apos;ll be modelled as linear movement and interpreted as units / sec., above with PT1 behavior with this time constant</source>
        <translation>CD-reglering, inställningsdata: ställdonens tidskonstant [s], under 100 s modelleras den som linjär rörelse och tolkas som enheter / s, över det som PT1-förlopp med denna tidskonstant</translation>
    </message>
    <message>
        <source>CD control setup data: cycle time of the underlying actuator system hardware [sec], 0 disabled the calculation / simulation of the actuators</source>
        <translation>CD-reglering, inställningsdata: cykeltid för det underliggande ställdonssystemets hårdvara [s], 0 stänger av beräkningen / simuleringen av ställdonen</translation>
    </message>
    <message>
        <source>CD control setup data: number of steps for the full range of an actuator, e.g. 101 at an resolution of 1% (0 disables)</source>
        <translation>CD-reglering, inställningsdata: antal steg för ett ställdons hela område, t.ex. 101 vid en upplösning på 1% (0 stänger av)</translation>
    </message>
    <message>
        <source>CD control setup data: value for actuator global mode, 0 = auto, 1 = remote, 2 = manual, 3 = local</source>
        <translation>CD-reglering, inställningsdata: värde för ställdonens globala läge, 0 = auto, 1 = fjärr, 2 = manuell, 3 = lokal</translation>
    </message>
    <message>
        <source>CD control setup data: values for actuator zone mode array, 0 = auto, 1 = remote, 2 = manual, 3 = local</source>
        <translation>CD-reglering, inställningsdata: värden i fältet med ställdonszonernas lägen, 0 = auto, 1 = fjärr, 2 = manuell, 3 = lokal</translation>
    </message>
    <message>
        <source>CD control setup data: scanner profile mode for CD control, 0 = plain profiles mode, 1 = moisture profile mode</source>
        <translation>CD-reglering, inställningsdata: scannerprofilläge för CD-regleringen, 0 = vanliga profiler, 1 = fuktprofil</translation>
    </message>
    <message>
        <source>CD control setup data: position optimization mode for CD control, 0 = none, 1 = average, 2 = minimize, 3 = maximize</source>
        <translation>CD-reglering, inställningsdata: läge för positionsoptimering i CD-regleringen, 0 = ingen, 1 = medelvärde, 2 = minimera, 3 = maximera</translation>
    </message>
    <message>
        <source>CD control setup data: position optimization controls in [%], 0[%] = absolute optimization mode .. 100[%] = relative optimization mode</source>
        <translation>CD-reglering, inställningsdata: styrning av positionsoptimeringen i [%], 0[%] = absolut optimering .. 100[%] = relativ optimering</translation>
    </message>
    <message>
        <source>CD control setup data: smoothing factor for actuator position optimization</source>
        <translation>CD-reglering, inställningsdata: utjämningsfaktor för optimering av ställdonens positioner</translation>
    </message>
    <message>
        <source>CD control setup data: splitting factor for position optimization with frequency splitting</source>
        <translation>CD-reglering, inställningsdata: delningsfaktor för positionsoptimering med frekvensdelning</translation>
    </message>
    <message>
        <source>CD control setup data: table with frequencies / wavelengths to calculate frequency splitting between different actuator systems, for example with 2 moisture CD controls</source>
        <translation>CD-reglering, inställningsdata: tabell med frekvenser / våglängder för att beräkna frekvensdelningen mellan olika ställdonssystem, till exempel med 2 CD-regleringar för fukt</translation>
    </message>
    <message>
        <source>CD control setup data: parameter to configure filtering behavior for the filtered profile, &lt; 1 makes it an exponential filter with exactly that filter factor, e.g. 0.2 means 20% of the latest profile, and 80% history. Integer values above 1 will configure it as floating average filtering, with this giving the filter depth</source>
        <translation>CD-reglering, inställningsdata: parameter för filtreringen av den filtrerade profilen, &lt; 1 ger ett exponentiellt filter med exakt denna filterfaktor, t.ex. betyder 0.2 20% av den senaste profilen och 80% historik. Heltal över 1 ger glidande medelvärdesfiltrering med detta som filterdjup</translation>
    </message>
    <message>
        <source>CD control setup data: adaption parameter to configure filtering behavior for the filtered profile, if &lt; 1 and &lt; filtered profile parameter exponential filtering will be adapted between those 2 values, else if &gt; filtered profile parameter adaption of filter depth of the averaging filter will take place between those 2 values</source>
        <translation>CD-reglering, inställningsdata: anpassningsparameter för filtreringen av den filtrerade profilen, om &lt; 1 och &lt; den filtrerade profilens parameter anpassas den exponentiella filtreringen mellan dessa 2 värden, annars om &gt; den filtrerade profilens parameter anpassas medelvärdesfiltrets filterdjup mellan dessa 2 värden</translation>
    </message>
    <message>
        <source>CD control setup data: relative 2-sigma limit to configure automatic switching of filtering depth for the filtered profile, a relative 2-sigma below the limit will increment the filter depth in steps of 2 up to the adaption parameter value, a 2-sigma above the limit will reset the filter depth to the default (4)</source>
        <translation>CD-reglering, inställningsdata: relativ 2-sigma-gräns för automatisk omkoppling av filterdjupet för den filtrerade profilen, ett relativt 2-sigma under gränsen ökar filterdjupet i steg om 2 upp till anpassningsparameterns värde, ett 2-sigma över gränsen återställer filterdjupet till standardvärdet (4)</translation>
    </message>
    <message>
        <source>CD control setup data: CD control sensor delta filter parameter (nbr. zones) for filtering the actual sensor changes due to the current control action</source>
        <translation>CD-reglering, inställningsdata: filterparameter för CD-regleringens givarändring (antal zoner) för filtrering av de verkliga givarändringarna från det pågående regleringsingreppet</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation filter parameter (nbr. zones) for filtering the actual model and sensor changes for correlation calculations</source>
        <translation>CD-reglering, inställningsdata: korrelationsfilterparameter för CD-regleringen (antal zoner) för filtrering av de verkliga modell- och givarändringarna vid korrelationsberäkningen</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation weight limit parameter for filtering the actual weighting profile of the filtered model and sensor delta arrays</source>
        <translation>CD-reglering, inställningsdata: gränsparameter för CD-regleringens korrelationsvikt för filtrering av den aktuella viktningsprofilen för de filtrerade modell- och givarändringsfälten</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation mode parameter, 0 = Pearson&apos;s, 1 = difference, 2 = squared difference (default)</source>
        <translation>CD-reglering, inställningsdata: parameter för beräkningssätt för CD-regleringens korrelation, 0 = Pearsons, 1 = differens, 2 = kvadrerad differens (standard)</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation coefficient minimum limit [ 0%..100% ], default 20%</source>
        <translation>CD-reglering, inställningsdata: undre gräns för CD-regleringens korrelationskoefficient [ 0%..100% ], standard 20%</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation maximum range for accepting lower and upper center databox values</source>
        <translation>CD-reglering, inställningsdata: största område i CD-regleringens korrelationsberäkning för att godta värdena för den undre och övre mittdataboxen</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation parameter for averaging lower and upper center databox values</source>
        <translation>CD-reglering, inställningsdata: parameter i CD-regleringens korrelationsberäkning för medelvärdesbildning av värdena för den undre och övre mittdataboxen</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation parameter to enable usage of lower and upper center databox values</source>
        <translation>CD-reglering, inställningsdata: parameter i CD-regleringens korrelationsberäkning för att tillåta användning av värdena för den undre och övre mittdataboxen</translation>
    </message>
    <message>
        <source>^^^ starting up alarms &amp; logging ^^^</source>
        <translation>^^^ larm &amp; loggning startar ^^^</translation>
    </message>
    <message>
        <source>  LOG     </source>
        <translation>  LOG     </translation>
    </message>
    <message>
        <source>^^^ shutting down alarms &amp; logging ^^^</source>
        <translation>^^^ larm &amp; loggning avslutas ^^^</translation>
    </message>
    <message>
        <source>^^^ CD control simulation is on, the indication is honoured ^^^</source>
        <translation>^^^ CD-regleringens simulering är på, indikeringen beaktas ^^^</translation>
    </message>
    <message>
        <source>*** sheet break indicated by QCS/DCS ***</source>
        <translation>*** banbrott indikerat av QCS/DCS ***</translation>
    </message>
    <message>
        <source>^^^ paper on reel indicated by QCS/DCS ^^^</source>
        <translation>^^^ papper på rullen indikerat av QCS/DCS ^^^</translation>
    </message>
    <message>
        <source>*** system (beam..) retracted indicated by PLC/DCS ***</source>
        <translation>*** systemet (balken..) tillbakadraget enligt PLC/DCS ***</translation>
    </message>
    <message>
        <source>^^^ system (beam..) on sheet indicated by PLC/DCS ^^^</source>
        <translation>^^^ systemet (balken..) på banan enligt PLC/DCS ^^^</translation>
    </message>
    <message>
        <source>*** breaker tripped indicated by PLC/DCS ***</source>
        <translation>*** brytaren har löst ut enligt PLC/DCS ***</translation>
    </message>
    <message>
        <source>^^^ breaker ON indicated by PLC/DCS ^^^</source>
        <translation>^^^ brytaren TILL enligt PLC/DCS ^^^</translation>
    </message>
    <message>
        <source>^^^ first valid scanner profile #2 array after sheet break ^^^</source>
        <translation>^^^ första giltiga fältet för scannerprofil #2 efter banbrott ^^^</translation>
    </message>
    <message>
        <source>^^^ first valid scanner profile array after sheet break ^^^</source>
        <translation>^^^ första giltiga fältet för scannerprofilen efter banbrott ^^^</translation>
    </message>
    <message>
        <source>*** initializing CD control simulation ***</source>
        <translation>*** CD-regleringens simulering initieras ***</translation>
    </message>
    <message>
        <source>*** grade model value %1 refused for %2, keeping the value in force ***</source>
        <translation>*** kvalitetsmodellens värde %1 avvisat för %2, gällande värde behålls ***</translation>
    </message>
    <message>
        <source>*** grade model bump test zones without a span refused, keeping the zones in force ***</source>
        <translation>*** kvalitetsmodellens stegtestzoner utan spann avvisade, gällande zoner behålls ***</translation>
    </message>
    <message>
        <source>*** grade model bump test databoxes without a span refused, keeping the databoxes in force ***</source>
        <translation>*** kvalitetsmodellens stegtestdataboxar utan spann avvisade, gällande databoxar behålls ***</translation>
    </message>
    <message>
        <source>^^^ changing to grade with code: &quot;%1&quot; ^^^</source>
        <translation>^^^ byter till kvaliteten med koden: &quot;%1&quot; ^^^</translation>
    </message>
    <message>
        <source>*** unknown grade code encountered: &quot;%1&quot; ***</source>
        <translation>*** okänd kvalitetskod: &quot;%1&quot; ***</translation>
    </message>
    <message>
        <source>*** scanner profile timeout --&gt; sheet break ***</source>
        <translation>*** timeout för scannerprofilen --&gt; banbrott ***</translation>
    </message>
    <message>
        <source>*** scanner profile raw array synchronization failure ***</source>
        <translation>*** synkroniseringsfel i scannerprofilens rådatafält ***</translation>
    </message>
    <message>
        <source>^^^ CD control simulation stands aside, a real actuator link is alive ^^^</source>
        <translation>^^^ CD-regleringens simulering står åt sidan, en verklig ställdonslänk är aktiv ^^^</translation>
    </message>
    <message>
        <source>*** actuator link timeout, heart beat stopped ***</source>
        <translation>*** timeout för ställdonslänken, livstecknet har upphört ***</translation>
    </message>
    <message>
        <source>*** scanner link timeout, heart beat stopped ***</source>
        <translation>*** timeout för scannerlänken, livstecknet har upphört ***</translation>
    </message>
</context>
</TS>
