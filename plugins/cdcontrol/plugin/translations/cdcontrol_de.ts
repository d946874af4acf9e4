<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>cdcontrol::CdControl</name>
    <message>
        <source>General CD Controller</source>
        <translation>Allgemeiner CD-Regler</translation>
    </message>
    <message>
        <source>+++ actuator zone #%1 at upper bending limit +++</source>
        <translation>+++ Stellgliedzone #%1 an der oberen Biegegrenze +++</translation>
    </message>
    <message>
        <source>+++ actuator zone #%1 at lower bending limit +++</source>
        <translation>+++ Stellgliedzone #%1 an der unteren Biegegrenze +++</translation>
    </message>
    <message>
        <source>+++ actuator zone #%1 within bending limit +++</source>
        <translation>+++ Stellgliedzone #%1 innerhalb der Biegegrenze +++</translation>
    </message>
</context>
<context>
    <name>cdcontrol::CdControlInstance</name>
    <message>
        <source>CD control setup data: number of actuator zones</source>
        <translation>CD-Regelung Einstelldaten: Anzahl der Stellgliedzonen</translation>
    </message>
    <message>
        <source>CD control setup data: number of databoxes from QCS</source>
        <translation>CD-Regelung Einstelldaten: Anzahl der Datenboxen vom QCS</translation>
    </message>
    <message>
        <source>CD control setup data: number of grade entries of grade table(s), default = 1</source>
        <translation>CD-Regelung Einstelldaten: Anzahl der Sorteneinträge der Sortentabelle(n), Vorgabe = 1</translation>
    </message>
    <message>
        <source>CD control setup data: CD contol actuator type: 0 moisture steam box, 1 moisture water spray, 2 moisture electrical IR, 3 moisture gas heating, 4 weight slice lip head box, 5 weight dilution head box, 6 caliper induction heating, 7 caliper air blow box</source>
        <translation>CD-Regelung Einstelldaten: Stellgliedtyp der CD-Regelung: 0 Feuchte Dampfblaskasten, 1 Feuchte Wassersprühbalken, 2 Feuchte elektrischer IR-Trockner, 3 Feuchte Gasheizung, 4 Flächengewicht Stoffauflauf mit Blendenlippe, 5 Flächengewicht Verdünnungsstoffauflauf, 6 Dicke Induktionsheizung, 7 Dicke Luftblaskasten</translation>
    </message>
    <message>
        <source>CD control setup data: CD control control mode: 0 static CD control, 1 integrating CD control, 2 dynamic CD control</source>
        <translation>CD-Regelung Einstelldaten: Regelart der CD-Regelung: 0 statische CD-Regelung, 1 integrierende CD-Regelung, 2 dynamische CD-Regelung</translation>
    </message>
    <message>
        <source>CD control actual data: actuator link heart beat of all its Ethernet / serial links, increments every actuator polling there is at least some valid communication on all appropriate actuator links</source>
        <translation>CD-Regelung Istdaten: Lebenszeichen der Stellgliedverbindung über alle ihre Ethernet- / seriellen Verbindungen, wird bei jeder Stellgliedabfrage erhöht, bei der auf allen zugehörigen Stellgliedverbindungen zumindest etwas gültige Kommunikation besteht</translation>
    </message>
    <message>
        <source>CD control actual data: actuator link status OK telling there is at least some valid communication on all appropriate scanner links</source>
        <translation>CD-Regelung Istdaten: Status der Stellgliedverbindung OK, zeigt an, dass auf allen zugehörigen Scannerverbindungen zumindest etwas gültige Kommunikation besteht</translation>
    </message>
    <message>
        <source>CD control actual data: scanner link heart beat of all its Ethernet / serial links, increments every actuator polling there is at least some valid communication on all appropriate scanner links</source>
        <translation>CD-Regelung Istdaten: Lebenszeichen der Scannerverbindung über alle ihre Ethernet- / seriellen Verbindungen, wird bei jeder Stellgliedabfrage erhöht, bei der auf allen zugehörigen Scannerverbindungen zumindest etwas gültige Kommunikation besteht</translation>
    </message>
    <message>
        <source>CD control actual data: scanner link status OK telling there is at least some valid communication on all appropriate scanner links</source>
        <translation>CD-Regelung Istdaten: Status der Scannerverbindung OK, zeigt an, dass auf allen zugehörigen Scannerverbindungen zumindest etwas gültige Kommunikation besteht</translation>
    </message>
    <message>
        <source>CD control setup data: setup items required for this plugin</source>
        <translation>CD-Regelung Einstelldaten: Einstellgrößen, die dieses Plugin benötigt</translation>
    </message>
    <message>
        <source>CD control actual data: machine speed of the paper / board machine at the reel [m/min,EU]</source>
        <translation>CD-Regelung Istdaten: Maschinengeschwindigkeit der Papier- / Kartonmaschine am Roller [m/min,EU]</translation>
    </message>
    <message>
        <source>CD control actual data: reel number given by the PPS/MIS or alike</source>
        <translation>CD-Regelung Istdaten: Tambournummer vom PPS/MIS oder Ähnlichem</translation>
    </message>
    <message>
        <source>CD control actual data: reel turnup signal, active on rising edge 0-&gt;1</source>
        <translation>CD-Regelung Istdaten: Signal Tambourwechsel, aktiv bei steigender Flanke 0-&gt;1</translation>
    </message>
    <message>
        <source>CD control actual data: maximum number of scans of a reel to be accepted for the reel statistics</source>
        <translation>CD-Regelung Istdaten: höchste Anzahl Scans eines Tambours, die in die Tambourstatistik übernommen werden</translation>
    </message>
    <message>
        <source>CD control actual data: minimum number of scans of a reel to be accepted for the reel statistics</source>
        <translation>CD-Regelung Istdaten: kleinste Anzahl Scans eines Tambours, damit er in die Tambourstatistik übernommen wird</translation>
    </message>
    <message>
        <source>CD control actual data: transport delay time of the paper / board machine due to transport through the machine [s]</source>
        <translation>CD-Regelung Istdaten: Transportverzögerung der Papier- / Kartonmaschine durch den Durchlauf durch die Maschine [s]</translation>
    </message>
    <message>
        <source>CD control actual data: remaining delay time of the paper / board machine due to transport through the machine [s]</source>
        <translation>CD-Regelung Istdaten: verbleibende Verzögerungszeit der Papier- / Kartonmaschine durch den Durchlauf durch die Maschine [s]</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile timeout flag for indicating sheet break condition</source>
        <translation>CD-Regelung Istdaten: Scannerprofil-Zeitüberschreitung, zeigt einen Bahnabriss an</translation>
    </message>
    <message>
        <source>CD control actual data: pressure difference between low and high consistency headers</source>
        <translation>CD-Regelung Istdaten: Druckdifferenz zwischen Schwachstoff- und Dickstoffverteiler</translation>
    </message>
    <message>
        <source>CD control actual data: measured dilution flow to low consistency header</source>
        <translation>CD-Regelung Istdaten: gemessener Verdünnungsstrom zum Schwachstoffverteiler</translation>
    </message>
    <message>
        <source>CD control actual data: measured / calculated flow to high consistency header or total headbox flow</source>
        <translation>CD-Regelung Istdaten: gemessener / berechneter Strom zum Dickstoffverteiler oder gesamter Stoffauflaufstrom</translation>
    </message>
    <message>
        <source>CD control actual data: flow ratio between low and high consistency headers</source>
        <translation>CD-Regelung Istdaten: Mengenverhältnis zwischen Schwachstoff- und Dickstoffverteiler</translation>
    </message>
    <message>
        <source>CD control actual data: actuator system (beam..) has been retracted from web and thus not in operation anymore</source>
        <translation>CD-Regelung Istdaten: Stellgliedsystem (Balken..) wurde von der Bahn zurückgezogen und ist daher nicht mehr in Betrieb</translation>
    </message>
    <message>
        <source>CD control actual data: actuator breaker tripped, this applies mainly to air blow boxes and infrared heaters</source>
        <translation>CD-Regelung Istdaten: Schutzschalter des Stellglieds ausgelöst, betrifft vor allem Luftblaskästen und Infrarotstrahler</translation>
    </message>
    <message>
        <source>CD control actual data: sum of all actuator responses across the web, all actuators moving by the same amount to the same direction</source>
        <translation>CD-Regelung Istdaten: Summe aller Stellgliedantworten über die Bahnbreite, alle Stellglieder bewegen sich um denselben Betrag in dieselbe Richtung</translation>
    </message>
    <message>
        <source>CD control actual data: difference of all actuator responses across the web, all actuators moving by the same amount to the opposite directions</source>
        <translation>CD-Regelung Istdaten: Differenz aller Stellgliedantworten über die Bahnbreite, alle Stellglieder bewegen sich um denselben Betrag in entgegengesetzte Richtungen</translation>
    </message>
    <message>
        <source>CD control actual data: statistics information of the actuator response array</source>
        <translation>CD-Regelung Istdaten: statistische Angaben zum Array der Stellgliedantwort</translation>
    </message>
    <message>
        <source>CD control actual data: array holding the actuator response function</source>
        <translation>CD-Regelung Istdaten: Array mit der Antwortfunktion des Stellglieds</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of the relative shrinkage profile across the web [%]</source>
        <translation>CD-Regelung Istdaten: statistische Angaben zum relativen Schrumpfprofil über die Bahnbreite [%]</translation>
    </message>
    <message>
        <source>CD control actual data: relative shrinkage profile across the web [%]</source>
        <translation>CD-Regelung Istdaten: relatives Schrumpfprofil über die Bahnbreite [%]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator setpoint array holding the real setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-Regelung Istdaten: statistische Angaben zum Stellglied-Sollwert-Array mit den tatsächlichen Sollpositionen aller CD-Stellgliedzonen über die Bahnbreite [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator setpoint array holding the real setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-Regelung Istdaten: Stellglied-Sollwert-Array mit den tatsächlichen Sollpositionen aller CD-Stellgliedzonen über die Bahnbreite [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator setpoint array holding the setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-Regelung Istdaten: statistische Angaben zum Stellglied-Sollwert-Array mit den Sollpositionen aller CD-Stellgliedzonen über die Bahnbreite [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator setpoint array holding the setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-Regelung Istdaten: Stellglied-Sollwert-Array mit den Sollpositionen aller CD-Stellgliedzonen über die Bahnbreite [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator feedback array holding the real feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-Regelung Istdaten: statistische Angaben zum Stellglied-Rückmelde-Array mit den tatsächlichen Rückmeldepositionen aller CD-Stellgliedzonen über die Bahnbreite [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator feedback array holding the real feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-Regelung Istdaten: Stellglied-Rückmelde-Array mit den tatsächlichen Rückmeldepositionen aller CD-Stellgliedzonen über die Bahnbreite [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator feedback array holding the feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-Regelung Istdaten: statistische Angaben zum Stellglied-Rückmelde-Array mit den Rückmeldepositionen aller CD-Stellgliedzonen über die Bahnbreite [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator feedback array holding the feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-Regelung Istdaten: Stellglied-Rückmelde-Array mit den Rückmeldepositionen aller CD-Stellgliedzonen über die Bahnbreite [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator feedback history holding the history of feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-Regelung Istdaten: Stellglied-Rückmeldeverlauf mit dem Verlauf der Rückmeldepositionen aller CD-Stellgliedzonen über die Bahnbreite [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator array holding the calculated slice lip geometry based on the positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-Regelung Istdaten: Stellglied-Array mit der berechneten Blendengeometrie auf Grundlage der Positionen aller CD-Stellgliedzonen über die Bahnbreite [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator array holding the calculated slice lip bending based on the positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-Regelung Istdaten: Stellglied-Array mit der berechneten Blendenbiegung auf Grundlage der Positionen aller CD-Stellgliedzonen über die Bahnbreite [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: values for actuator zone in local mode array, true = local, false = any other mode</source>
        <translation>CD-Regelung Istdaten: Werte des Arrays der Stellgliedzonen im Vor-Ort-Betrieb, true = vor Ort, false = jede andere Betriebsart</translation>
    </message>
    <message>
        <source>CD control actual data: values of actuator zone status array, bit0 = zone disabled, bit1 = zone failure, bit2 = positioning error, bit3 = spare error, bit4/5 = upper/lower actuator limit, bit6/7 = upper/lower control limit, bit8/9 = upper/lower bend limit</source>
        <translation>CD-Regelung Istdaten: Werte des Arrays des Stellgliedzonenstatus, bit0 = Zone gesperrt, bit1 = Zonenausfall, bit2 = Positionierfehler, bit3 = Reservefehler, bit4/5 = obere/untere Stellgliedgrenze, bit6/7 = obere/untere Regelgrenze, bit8/9 = obere/untere Biegegrenze</translation>
    </message>
    <message>
        <source>CD control actual data: values of real actuator zone status array, 0 = zone OK, bit1 = zone FAILED, bit2 = zone POSERROR</source>
        <translation>CD-Regelung Istdaten: Werte des Arrays des tatsächlichen Stellgliedzonenstatus, 0 = Zone OK, bit1 = Zone FAILED, bit2 = Zone POSERROR</translation>
    </message>
    <message>
        <source>CD control actual data: history of actuator zone status array, bit0 = zone disabled, bit1 = zone failure, bit2 = positioning error, bit3 = spare error, bit4/5 = upper/lower actuator limit, bit6/7 = upper/lower control limit, bit8/9 = upper/lower bend limit</source>
        <translation>CD-Regelung Istdaten: Verlauf des Arrays des Stellgliedzonenstatus, bit0 = Zone gesperrt, bit1 = Zonenausfall, bit2 = Positionierfehler, bit3 = Reservefehler, bit4/5 = obere/untere Stellgliedgrenze, bit6/7 = obere/untere Regelgrenze, bit8/9 = obere/untere Biegegrenze</translation>
    </message>
    <message>
        <source>CD control actual data: history of actuator zone mode array, 0 = auto, 1 = remote, 2 = manual, 3 = local</source>
        <translation>CD-Regelung Istdaten: Verlauf des Arrays der Stellgliedzonen-Betriebsarten, 0 = Automatik, 1 = Fern, 2 = Hand, 3 = vor Ort</translation>
    </message>
    <message>
        <source>CD control setup data: texts to describe each of the stored actuator setpoint arrays, will be displayed to describe the selected stored actuator setpoint array</source>
        <translation>CD-Regelung Einstelldaten: Texte zur Beschreibung der einzelnen gespeicherten Stellglied-Sollwert-Arrays, werden zur Beschreibung des gewählten gespeicherten Arrays angezeigt</translation>
    </message>
    <message>
        <source>CD control setup data: index into mapped target profile array, for addressing one out of many target profiles</source>
        <translation>CD-Regelung Einstelldaten: Index in das Array der zugeordneten Zielprofile, zur Auswahl eines von mehreren Zielprofilen</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of stored actuator setpoint array holding the stored actuator setpoints used for backup / recovery</source>
        <translation>CD-Regelung Istdaten: statistische Angaben zum gespeicherten Stellglied-Sollwert-Array mit den gespeicherten Sollwerten zur Sicherung / Wiederherstellung</translation>
    </message>
    <message>
        <source>CD control actual data: stored actuator setpoint array holding the stored actuator setpoints used for backup / recovery</source>
        <translation>CD-Regelung Istdaten: gespeichertes Stellglied-Sollwert-Array mit den gespeicherten Sollwerten zur Sicherung / Wiederherstellung</translation>
    </message>
    <message>
        <source>CD control actual data: load setpoints from selected stored actuator setpoint array</source>
        <translation>CD-Regelung Istdaten: Sollwerte aus dem gewählten gespeicherten Stellglied-Sollwert-Array laden</translation>
    </message>
    <message>
        <source>CD control actual data: save setpoints to selected stored actuator setpoint array</source>
        <translation>CD-Regelung Istdaten: Sollwerte in das gewählte gespeicherte Stellglied-Sollwert-Array speichern</translation>
    </message>
    <message>
        <source>CD control actual data: scanner position telling where the scanner is actually scanning</source>
        <translation>CD-Regelung Istdaten: Scannerposition, zeigt an, wo der Scanner gerade misst</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile raw array holding the raw scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD-Regelung Istdaten: Scannerprofil-Rohdaten-Array mit den Rohmesswerten des zugehörigen Sensors über die Bahnbreite</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile raw flags holding the information about validity of individual databoxes of the appropriate sensor across the web, 0 = valid</source>
        <translation>CD-Regelung Istdaten: Scannerprofil-Rohdaten-Kennungen mit der Gültigkeit der einzelnen Datenboxen des zugehörigen Sensors über die Bahnbreite, 0 = gültig</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile validity information telling the scanner (raw) profile data is valid and usable</source>
        <translation>CD-Regelung Istdaten: Gültigkeit des Scannerprofils, zeigt an, dass die (Roh-)Profildaten des Scanners gültig und verwendbar sind</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile #2 raw array holding the raw scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD-Regelung Istdaten: Scannerprofil #2 Rohdaten-Array mit den Rohmesswerten des zugehörigen Sensors über die Bahnbreite</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile #2 raw flags holding the information about validity of individual databoxes of the appropriate sensor across the web, 0 = valid</source>
        <translation>CD-Regelung Istdaten: Scannerprofil #2 Rohdaten-Kennungen mit der Gültigkeit der einzelnen Datenboxen des zugehörigen Sensors über die Bahnbreite, 0 = gültig</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile #2 validity information telling the scanner (raw) profile data is valid and usable</source>
        <translation>CD-Regelung Istdaten: Gültigkeit des Scannerprofils #2, zeigt an, dass die (Roh-)Profildaten des Scanners gültig und verwendbar sind</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of scanner profile array holding the scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD-Regelung Istdaten: statistische Angaben zum Scannerprofil-Array mit den Messwerten des zugehörigen Sensors über die Bahnbreite</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile array holding the scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD-Regelung Istdaten: Scannerprofil-Array mit den Messwerten des zugehörigen Sensors über die Bahnbreite</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile history holding the history of scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD-Regelung Istdaten: Scannerprofil-Verlauf mit dem Verlauf der Messwerte des zugehörigen Sensors über die Bahnbreite</translation>
    </message>
    <message>
        <source>CD control actual data: adjusted scanner profile array holding the scanner measurement values minus the target profile of the appropriate sensor across the web</source>
        <translation>CD-Regelung Istdaten: bereinigtes Scannerprofil-Array mit den Messwerten abzüglich des Zielprofils des zugehörigen Sensors über die Bahnbreite</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile 2D statistics of the scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD-Regelung Istdaten: 2D-Statistik des Scannerprofils aus den Messwerten des zugehörigen Sensors über die Bahnbreite</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile 2D statistics history of the scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD-Regelung Istdaten: Verlauf der 2D-Statistik des Scannerprofils aus den Messwerten des zugehörigen Sensors über die Bahnbreite</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of filtered profile array holding the filtered values of the appropriate sensor across the web</source>
        <translation>CD-Regelung Istdaten: statistische Angaben zum gefilterten Profil-Array mit den gefilterten Werten des zugehörigen Sensors über die Bahnbreite</translation>
    </message>
    <message>
        <source>CD control actual data: filtered profile array holding the filtered values of the appropriate sensor across the web</source>
        <translation>CD-Regelung Istdaten: gefiltertes Profil-Array mit den gefilterten Werten des zugehörigen Sensors über die Bahnbreite</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of mapped profile array holding the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD-Regelung Istdaten: statistische Angaben zum zugeordneten Profil-Array mit den zugeordneten (und gefilterten..) Werten des zugehörigen Sensors über die Bahnbreite</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile array holding the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD-Regelung Istdaten: zugeordnetes Profil-Array mit den zugeordneten (und gefilterten..) Werten des zugehörigen Sensors über die Bahnbreite</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile history holding the history of the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD-Regelung Istdaten: Verlauf des zugeordneten Profils mit dem Verlauf der zugeordneten (und gefilterten..) Werte des zugehörigen Sensors über die Bahnbreite</translation>
    </message>
    <message>
        <source>CD control actual data: adjusted mapped profile array holding the mapped (and filtered..) values minus the target profile of the appropriate sensor across the web</source>
        <translation>CD-Regelung Istdaten: bereinigtes zugeordnetes Profil-Array mit den zugeordneten (und gefilterten..) Werten abzüglich des Zielprofils des zugehörigen Sensors über die Bahnbreite</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile 2D statistics of the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD-Regelung Istdaten: 2D-Statistik des zugeordneten Profils aus den zugeordneten (und gefilterten..) Werten des zugehörigen Sensors über die Bahnbreite</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile 2D statistics history of the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD-Regelung Istdaten: Verlauf der 2D-Statistik des zugeordneten Profils aus den zugeordneten (und gefilterten..) Werten des zugehörigen Sensors über die Bahnbreite</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of mapped error profile array holding the mapped (and filtered..) values of the error profile used for CD controls</source>
        <translation>CD-Regelung Istdaten: statistische Angaben zum zugeordneten Fehlerprofil-Array mit den zugeordneten (und gefilterten..) Werten des Fehlerprofils für die CD-Regelung</translation>
    </message>
    <message>
        <source>CD control actual data: mapped error profile array holding the mapped (and filtered..) values of the error profile used for CD controls</source>
        <translation>CD-Regelung Istdaten: zugeordnetes Fehlerprofil-Array mit den zugeordneten (und gefilterten..) Werten des Fehlerprofils für die CD-Regelung</translation>
    </message>
    <message>
        <source>CD control setup data: texts to describe each of the mapped target profiles, will be displayed to describe the selected target profile</source>
        <translation>CD-Regelung Einstelldaten: Texte zur Beschreibung der einzelnen zugeordneten Zielprofile, werden zur Beschreibung des gewählten Zielprofils angezeigt</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of mapped target profile array holding the mapped target profile used for CD controls</source>
        <translation>CD-Regelung Istdaten: statistische Angaben zum zugeordneten Zielprofil-Array mit dem zugeordneten Zielprofil für die CD-Regelung</translation>
    </message>
    <message>
        <source>CD control actual data: mapped target profile array holding the mapped target profile used for CD controls</source>
        <translation>CD-Regelung Istdaten: zugeordnetes Zielprofil-Array mit dem zugeordneten Zielprofil für die CD-Regelung</translation>
    </message>
    <message>
        <source>CD control actual data: clear mapped target profile array, e.g. reset all its actual data to 0</source>
        <translation>CD-Regelung Istdaten: zugeordnetes Zielprofil-Array löschen, d. h. alle seine aktuellen Werte auf 0 setzen</translation>
    </message>
    <message>
        <source>CD control actual data: sample mapped target profile array, e.g. take a snapshot of the actual mapped profile and take it for the new target</source>
        <translation>CD-Regelung Istdaten: zugeordnetes Zielprofil-Array übernehmen, d. h. eine Momentaufnahme des aktuellen zugeordneten Profils als neues Ziel verwenden</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control target profile array holding the target profile used for CD controls</source>
        <translation>CD-Regelung Istdaten: statistische Angaben zum Zielprofil-Array der CD-Regelung mit dem Zielprofil für die CD-Regelung</translation>
    </message>
    <message>
        <source>CD control actual data: CD control target profile array holding the target profile used for CD controls</source>
        <translation>CD-Regelung Istdaten: Zielprofil-Array der CD-Regelung mit dem Zielprofil für die CD-Regelung</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control error profile array holding the actual error profile before the current control action</source>
        <translation>CD-Regelung Istdaten: statistische Angaben zum Fehlerprofil-Array der CD-Regelung mit dem aktuellen Fehlerprofil vor dem laufenden Regeleingriff</translation>
    </message>
    <message>
        <source>CD control actual data: CD control error profile array holding the actual error profile before the current control action</source>
        <translation>CD-Regelung Istdaten: Fehlerprofil-Array der CD-Regelung mit dem aktuellen Fehlerprofil vor dem laufenden Regeleingriff</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control position delta array holding the actuator position changes due to the current control action</source>
        <translation>CD-Regelung Istdaten: statistische Angaben zum Positionsänderungs-Array der CD-Regelung mit den Stellgliedverstellungen durch den laufenden Regeleingriff</translation>
    </message>
    <message>
        <source>CD control actual data: CD control position delta array holding the actuator position changes due to the current control action</source>
        <translation>CD-Regelung Istdaten: Positionsänderungs-Array der CD-Regelung mit den Stellgliedverstellungen durch den laufenden Regeleingriff</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control remaining error array holding the error profile which is expected to remain after the current control action</source>
        <translation>CD-Regelung Istdaten: statistische Angaben zum Restfehler-Array der CD-Regelung mit dem Fehlerprofil, das nach dem laufenden Regeleingriff voraussichtlich verbleibt</translation>
    </message>
    <message>
        <source>CD control actual data: CD control remaining error array holding the error profile which is expected to remain after the current control action</source>
        <translation>CD-Regelung Istdaten: Restfehler-Array der CD-Regelung mit dem Fehlerprofil, das nach dem laufenden Regeleingriff voraussichtlich verbleibt</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control model delta array holding the expected sensor changes due to the current control action</source>
        <translation>CD-Regelung Istdaten: statistische Angaben zum Modelländerungs-Array der CD-Regelung mit den erwarteten Sensoränderungen durch den laufenden Regeleingriff</translation>
    </message>
    <message>
        <source>CD control actual data: CD control model delta array holding the expected sensor changes due to the current control action</source>
        <translation>CD-Regelung Istdaten: Modelländerungs-Array der CD-Regelung mit den erwarteten Sensoränderungen durch den laufenden Regeleingriff</translation>
    </message>
    <message>
        <source>CD control actual data: CD control model delta filtered array holding the expected filtered sensor changes due to the current control action</source>
        <translation>CD-Regelung Istdaten: gefiltertes Modelländerungs-Array der CD-Regelung mit den erwarteten gefilterten Sensoränderungen durch den laufenden Regeleingriff</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control sensor delta array holding the actual sensor changes due to the current control action</source>
        <translation>CD-Regelung Istdaten: statistische Angaben zum Sensoränderungs-Array der CD-Regelung mit den tatsächlichen Sensoränderungen durch den laufenden Regeleingriff</translation>
    </message>
    <message>
        <source>CD control actual data: CD control sensor delta array holding the actual sensor changes due to the current control action</source>
        <translation>CD-Regelung Istdaten: Sensoränderungs-Array der CD-Regelung mit den tatsächlichen Sensoränderungen durch den laufenden Regeleingriff</translation>
    </message>
    <message>
        <source>CD control actual data: CD control sensor delta filtered array holding the actual filtered sensor changes due to the current control action</source>
        <translation>CD-Regelung Istdaten: gefiltertes Sensoränderungs-Array der CD-Regelung mit den tatsächlichen gefilterten Sensoränderungen durch den laufenden Regeleingriff</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation weight array holding the actual weighting profile of the filtered model and sensor delta arrays</source>
        <translation>CD-Regelung Istdaten: Korrelationsgewichts-Array der CD-Regelung mit dem aktuellen Gewichtungsprofil der gefilterten Modell- und Sensoränderungs-Arrays</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient array holding the correlation coefficients for sensor and model data cross correlation</source>
        <translation>CD-Regelung Istdaten: Korrelationskoeffizienten-Array der CD-Regelung mit den Koeffizienten der Kreuzkorrelation von Sensor- und Modelldaten</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation clear all correlation coefficient calculation trends</source>
        <translation>CD-Regelung Istdaten: Korrelation der CD-Regelung: alle Trends der Korrelationskoeffizienten-Berechnung löschen</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation calculation time stamp holding the trend axis for the correlation coefficient being identified</source>
        <translation>CD-Regelung Istdaten: Zeitstempel der Korrelationsberechnung der CD-Regelung mit der Trendachse für den zu ermittelnden Korrelationskoeffizienten</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the correlation coefficient being identified</source>
        <translation>CD-Regelung Istdaten: Ergebnis der Korrelationskoeffizienten-Berechnung der CD-Regelung mit dem Trend des zu ermittelnden Korrelationskoeffizienten</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the lower raw databox being identified</source>
        <translation>CD-Regelung Istdaten: Ergebnis der Korrelationskoeffizienten-Berechnung der CD-Regelung mit dem Trend der zu ermittelnden unteren Roh-Datenbox</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the lower filtered databox being identified</source>
        <translation>CD-Regelung Istdaten: Ergebnis der Korrelationskoeffizienten-Berechnung der CD-Regelung mit dem Trend der zu ermittelnden unteren gefilterten Datenbox</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the upper raw databox being identified</source>
        <translation>CD-Regelung Istdaten: Ergebnis der Korrelationskoeffizienten-Berechnung der CD-Regelung mit dem Trend der zu ermittelnden oberen Roh-Datenbox</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the upper filtered databox being identified</source>
        <translation>CD-Regelung Istdaten: Ergebnis der Korrelationskoeffizienten-Berechnung der CD-Regelung mit dem Trend der zu ermittelnden oberen gefilterten Datenbox</translation>
    </message>
    <message>
        <source>CD control actual data: value of the CD control counter, normally counting down and then relaoding to the advised filter depth</source>
        <translation>CD-Regelung Istdaten: Wert des Zählers der CD-Regelung, zählt normalerweise abwärts und wird dann mit der empfohlenen Filtertiefe neu geladen</translation>
    </message>
    <message>
        <source>CD control actual data: value of the CD control adaptive gain telling how much actuators position change will be caused by a sensor value change</source>
        <translation>CD-Regelung Istdaten: Wert der adaptiven Verstärkung der CD-Regelung, gibt an, wie stark sich die Stellgliedposition bei einer Änderung des Sensorwerts ändert</translation>
    </message>
    <message>
        <source>CD control actual data: Impact feedbacks holding the position feedbacks of all CD actuator zones across the web [%,EU]</source>
        <translation>CD-Regelung Istdaten: Impact-Rückmeldungen mit den Positionsrückmeldungen aller CD-Stellgliedzonen über die Bahnbreite [%,EU]</translation>
    </message>
    <message>
        <source>CD control actual data: Impact setpoints holding the position setpoints of all CD actuator zones across the web [%,EU]</source>
        <translation>CD-Regelung Istdaten: Impact-Sollwerte mit den Positionssollwerten aller CD-Stellgliedzonen über die Bahnbreite [%,EU]</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone modes of all CD actuator zones across the web, 0 = false = AUTO, 1 = true = MANUAL</source>
        <translation>CD-Regelung Istdaten: Impact-Zonenbetriebsarten aller CD-Stellgliedzonen über die Bahnbreite, 0 = false = AUTO, 1 = true = MANUAL</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone status of all CD actuator zones across the web, 0 = false = OK, 1 = true = FAILED</source>
        <translation>CD-Regelung Istdaten: Impact-Zonenstatus aller CD-Stellgliedzonen über die Bahnbreite, 0 = false = OK, 1 = true = FAILED</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone open circuit of all CD actuator zones across the web, 0 = false = OK, 1 = true = OPEN CIRCUIT</source>
        <translation>CD-Regelung Istdaten: Impact-Zonen-Leitungsunterbrechung aller CD-Stellgliedzonen über die Bahnbreite, 0 = false = OK, 1 = true = OPEN CIRCUIT</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone short circuit of all CD actuator zones across the web, 0 = false = OK, 1 = true = SHORT CIRCUIT</source>
        <translation>CD-Regelung Istdaten: Impact-Zonen-Kurzschluss aller CD-Stellgliedzonen über die Bahnbreite, 0 = false = OK, 1 = true = SHORT CIRCUIT</translation>
    </message>
    <message>
        <source>CD control setup data: verbose level for debug messages: 0 quiet, 1 normal, 2 extensive</source>
        <translation>CD-Regelung Einstelldaten: Ausführlichkeit der Diagnosemeldungen: 0 still, 1 normal, 2 ausführlich</translation>
    </message>
    <message>
        <source>CD control setup data: name of this Tarn product</source>
        <translation>CD-Regelung Einstelldaten: Name dieses Tarn-Produkts</translation>
    </message>
    <message>
        <source>CD control setup data: name of this customer specific installation</source>
        <translation>CD-Regelung Einstelldaten: Name dieser kundenspezifischen Anlage</translation>
    </message>
    <message>
        <source>CD control setup data: length of web from actuator to scanner [m,EU]</source>
        <translation>CD-Regelung Einstelldaten: Bahnlänge vom Stellglied bis zum Scanner [m,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: flow ratio calculation mode, 0 = pressure diff., 1 = flow ratio LC / HC, 2 = flow ratio LC / HEADBOX, 3 = flow ratio %</source>
        <translation>CD-Regelung Einstelldaten: Berechnungsart des Mengenverhältnisses, 0 = Druckdifferenz, 1 = Mengenverhältnis LC / HC, 2 = Mengenverhältnis LC / HEADBOX, 3 = Mengenverhältnis %</translation>
    </message>
    <message>
        <source>CD control setup data: flow ratio reference automatically holding the flow ratio when relative gain got set</source>
        <translation>CD-Regelung Einstelldaten: Bezugswert des Mengenverhältnisses, hält automatisch das Mengenverhältnis zum Zeitpunkt, an dem die relative Verstärkung gesetzt wurde</translation>
    </message>
    <message>
        <source>CD control setup data: low side zone used for a bump test</source>
        <translation>CD-Regelung Einstelldaten: Zone auf der unteren Seite für einen Sprungtest</translation>
    </message>
    <message>
        <source>CD control setup data: high side zone used for a bump test</source>
        <translation>CD-Regelung Einstelldaten: Zone auf der oberen Seite für einen Sprungtest</translation>
    </message>
    <message>
        <source>CD control setup data: low side response databox of a bump test</source>
        <translation>CD-Regelung Einstelldaten: Antwort-Datenbox auf der unteren Seite eines Sprungtests</translation>
    </message>
    <message>
        <source>CD control setup data: high side response databox of a bump test</source>
        <translation>CD-Regelung Einstelldaten: Antwort-Datenbox auf der oberen Seite eines Sprungtests</translation>
    </message>
    <message>
        <source>CD control setup data: actuator relative gain = actuator zone change related to profile change, both given in appropriate engineering units</source>
        <translation>CD-Regelung Einstelldaten: relative Verstärkung des Stellglieds = Änderung der Stellgliedzone bezogen auf die Profiländerung, beide in den jeweiligen technischen Einheiten</translation>
    </message>
    <message>
        <source>CD control setup data: actuator gain reference automatically holding the profile average when relative gain got set</source>
        <translation>CD-Regelung Einstelldaten: Bezugswert der Stellgliedverstärkung, hält automatisch den Profilmittelwert zum Zeitpunkt, an dem die relative Verstärkung gesetzt wurde</translation>
    </message>
    <message>
        <source>CD control setup data: relative width of actuator zone response, e.g. if the width of one actuator zone is 4&quot;, and the total width of the response on the web is 12&quot;, then the response width will be 3.0</source>
        <translation>CD-Regelung Einstelldaten: relative Breite der Antwort einer Stellgliedzone, z. B. ist eine Stellgliedzone 4&quot; breit und die gesamte Antwort auf der Bahn 12&quot; breit, so beträgt die Antwortbreite 3.0</translation>
    </message>
    <message>
        <source>CD control setup data: mode for actuator zone response curve generation, mode = 0 uses a cosine function, mode = 1 uses a specially tailored polynome function</source>
        <translation>CD-Regelung Einstelldaten: Art der Erzeugung der Antwortkurve einer Stellgliedzone, mode = 0 verwendet eine Kosinusfunktion, mode = 1 eine eigens angepasste Polynomfunktion</translation>
    </message>
    <message>
        <source>CD control setup data: physical width of an actuator zone [mm,EU]</source>
        <translation>CD-Regelung Einstelldaten: physikalische Breite einer Stellgliedzone [mm,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: physical width of a single databox [mm,EU]</source>
        <translation>CD-Regelung Einstelldaten: physikalische Breite einer einzelnen Datenbox [mm,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: width of an edge actuator zone relative to a normal actuator zone [%]</source>
        <translation>CD-Regelung Einstelldaten: Breite einer Randstellgliedzone bezogen auf eine normale Stellgliedzone [%]</translation>
    </message>
    <message>
        <source>CD control setup data: number of edge actuator zones per side with different width</source>
        <translation>CD-Regelung Einstelldaten: Anzahl der Randstellgliedzonen je Seite mit abweichender Breite</translation>
    </message>
    <message>
        <source>CD control setup data: order of polynome for smoothing the shrinkage</source>
        <translation>CD-Regelung Einstelldaten: Ordnung des Polynoms zur Glättung des Schrumpfs</translation>
    </message>
    <message>
        <source>CD control setup data: relative shrinkage at the edges of the web</source>
        <translation>CD-Regelung Einstelldaten: relativer Schrumpf an den Bahnrändern</translation>
    </message>
    <message>
        <source>CD control setup data: number of grade models of model prameter tables, default = 1</source>
        <translation>CD-Regelung Einstelldaten: Anzahl der Sortenmodelle der Modellparametertabellen, Vorgabe = 1</translation>
    </message>
    <message>
        <source>CD control setup data: grade code table keeping the grade codes of all possible grades</source>
        <translation>CD-Regelung Einstelldaten: Sortencode-Tabelle mit den Sortencodes aller möglichen Sorten</translation>
    </message>
    <message>
        <source>CD control setup data: grade enable models table telling which of the models are enabled</source>
        <translation>CD-Regelung Einstelldaten: Sortentabelle der freigegebenen Modelle, gibt an, welche Modelle freigegeben sind</translation>
    </message>
    <message>
        <source>CD control setup data: grade general (index) table holding the indices to the general models for all possible grades</source>
        <translation>CD-Regelung Einstelldaten: Sortentabelle (Index) der allgemeinen Modelle mit den Indizes der allgemeinen Modelle für alle möglichen Sorten</translation>
    </message>
    <message>
        <source>CD control setup data: grade response (index) table holding the indices to the response models for all possible grades</source>
        <translation>CD-Regelung Einstelldaten: Sortentabelle (Index) der Antwortmodelle mit den Indizes der Antwortmodelle für alle möglichen Sorten</translation>
    </message>
    <message>
        <source>CD control setup data: grade mapping (index) table holding the indices to the mapping models for all possible grades</source>
        <translation>CD-Regelung Einstelldaten: Sortentabelle (Index) der Zuordnungsmodelle mit den Indizes der Zuordnungsmodelle für alle möglichen Sorten</translation>
    </message>
    <message>
        <source>CD control setup data: grade general model table holding the parameters of all general models</source>
        <translation>CD-Regelung Einstelldaten: Tabelle der allgemeinen Sortenmodelle mit den Parametern aller allgemeinen Modelle</translation>
    </message>
    <message>
        <source>CD control setup data: grade response model table holding the parameters of all response models</source>
        <translation>CD-Regelung Einstelldaten: Tabelle der Sorten-Antwortmodelle mit den Parametern aller Antwortmodelle</translation>
    </message>
    <message>
        <source>CD control setup data: grade mapping model table holding the parameters of all mapping models</source>
        <translation>CD-Regelung Einstelldaten: Tabelle der Sorten-Zuordnungsmodelle mit den Parametern aller Zuordnungsmodelle</translation>
    </message>
    <message>
        <source>CD control setup data: grade general index holding the current index to the general model table</source>
        <translation>CD-Regelung Einstelldaten: allgemeiner Sortenindex mit dem aktuellen Index in die Tabelle der allgemeinen Modelle</translation>
    </message>
    <message>
        <source>CD control setup data: grade response index holding the current index to the response model table</source>
        <translation>CD-Regelung Einstelldaten: Sorten-Antwortindex mit dem aktuellen Index in die Tabelle der Antwortmodelle</translation>
    </message>
    <message>
        <source>CD control setup data: grade mapping index holding the current index to the mapping model table</source>
        <translation>CD-Regelung Einstelldaten: Sorten-Zuordnungsindex mit dem aktuellen Index in die Tabelle der Zuordnungsmodelle</translation>
    </message>
    <message>
        <source>CD control setup data: grade current index into grade table(s), default = 0</source>
        <translation>CD-Regelung Einstelldaten: aktueller Sortenindex in die Sortentabelle(n), Vorgabe = 0</translation>
    </message>
    <message>
        <source>CD control setup data: grade current code to automatically select an index of the grade table(s)</source>
        <translation>CD-Regelung Einstelldaten: aktueller Sortencode zur automatischen Wahl eines Index der Sortentabelle(n)</translation>
    </message>
    <message>
        <source>CD control setup data: scanner profile timeout for sheet break detection, 0 disables [s]</source>
        <translation>CD-Regelung Einstelldaten: Zeitüberschreitung des Scannerprofils zur Erkennung eines Bahnabrisses, 0 schaltet ab [s]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum scanner profile average and individual profile values [EU]</source>
        <translation>CD-Regelung Einstelldaten: höchster Mittelwert und höchste Einzelwerte des Scannerprofils [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum scanner profile average and individual profile values [EU]</source>
        <translation>CD-Regelung Einstelldaten: kleinster Mittelwert und kleinste Einzelwerte des Scannerprofils [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum acceptable relative 2-sigma value for scanner profile [%]</source>
        <translation>CD-Regelung Einstelldaten: höchster zulässiger relativer 2-Sigma-Wert des Scannerprofils [%]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum acceptable width of scanner profile in percent of total [%]</source>
        <translation>CD-Regelung Einstelldaten: kleinste zulässige Breite des Scannerprofils in Prozent der Gesamtbreite [%]</translation>
    </message>
    <message>
        <source>CD control setup data: edge limit for automatic detection of scanner edges out of the raw data</source>
        <translation>CD-Regelung Einstelldaten: Randgrenze zur automatischen Erkennung der Scannerränder aus den Rohdaten</translation>
    </message>
    <message>
        <source>CD control setup data: reverse orientation of scanner profile</source>
        <translation>CD-Regelung Einstelldaten: Ausrichtung des Scannerprofils umkehren</translation>
    </message>
    <message>
        <source>CD control setup data: mixing with continuous weighting of scanner profile #1 and #2, 0 means all #1, 1 means all #2</source>
        <translation>CD-Regelung Einstelldaten: stufenlos gewichtete Mischung von Scannerprofil #1 und #2, 0 bedeutet nur #1, 1 bedeutet nur #2</translation>
    </message>
    <message>
        <source>CD control setup data: profile average value for scanner simulation [EU]</source>
        <translation>CD-Regelung Einstelldaten: Profilmittelwert für die Scannersimulation [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: number of edge databoxes forced to zero for scanner simulation profile</source>
        <translation>CD-Regelung Einstelldaten: Anzahl der Rand-Datenboxen, die im Profil der Scannersimulation auf null gesetzt werden</translation>
    </message>
    <message>
        <source>CD control setup data: random noise value for scanner simulation [EU]</source>
        <translation>CD-Regelung Einstelldaten: Wert des Zufallsrauschens für die Scannersimulation [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: random walk value for scanner simulation [EU]</source>
        <translation>CD-Regelung Einstelldaten: Wert der Zufallsbewegung (Random Walk) für die Scannersimulation [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: random bump value for scanner simulation [EU]</source>
        <translation>CD-Regelung Einstelldaten: Wert der zufälligen Sprünge für die Scannersimulation [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: lower side response databox offset for the simulation model</source>
        <translation>CD-Regelung Einstelldaten: Versatz der Antwort-Datenbox auf der unteren Seite für das Simulationsmodell</translation>
    </message>
    <message>
        <source>CD control setup data: upper side response databox offset for the simulation model</source>
        <translation>CD-Regelung Einstelldaten: Versatz der Antwort-Datenbox auf der oberen Seite für das Simulationsmodell</translation>
    </message>
    <message>
        <source>CD control setup data: scanner simulation cycle time for test of cdcontrol [sec + fraction], 0 disables simulation</source>
        <translation>CD-Regelung Einstelldaten: Zykluszeit der Scannersimulation zum Test von cdcontrol [s + Bruchteil], 0 schaltet die Simulation ab</translation>
    </message>
    <message>
        <source>CD control setup data: initialization of CD control simulation scanner profiles and actuator positions</source>
        <translation>CD-Regelung Einstelldaten: Initialisierung der Scannerprofile und Stellgliedpositionen der CD-Regelungssimulation</translation>
    </message>
    <message>
        <source>CD control setup data: mapping of the actuator zones to the QCS databoxes</source>
        <translation>CD-Regelung Einstelldaten: Zuordnung der Stellgliedzonen zu den QCS-Datenboxen</translation>
    </message>
    <message>
        <source>CD control setup data: calculation of the CD control mapping, triggered by changing the value from 0 to 1, typically accomplished by pressing a push button</source>
        <translation>CD-Regelung Einstelldaten: Berechnung der Zuordnung der CD-Regelung, ausgelöst durch Änderung des Werts von 0 auf 1, üblicherweise durch Drücken einer Taste</translation>
    </message>
    <message>
        <source>CD control setup data: maximum actuator position [%,EU]</source>
        <translation>CD-Regelung Einstelldaten: höchste Stellgliedposition [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum actuator position [%,EU]</source>
        <translation>CD-Regelung Einstelldaten: kleinste Stellgliedposition [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum position for all actuators if CD control is active [%,EU]</source>
        <translation>CD-Regelung Einstelldaten: höchste Position aller Stellglieder bei aktiver CD-Regelung [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum position for all actuators if CD control is active [%,EU]</source>
        <translation>CD-Regelung Einstelldaten: kleinste Position aller Stellglieder bei aktiver CD-Regelung [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: average position for all actuators if CD control is active [%,EU]</source>
        <translation>CD-Regelung Einstelldaten: mittlere Position aller Stellglieder bei aktiver CD-Regelung [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: deadband for actuator positioning [%,EU]</source>
        <translation>CD-Regelung Einstelldaten: Totband der Stellgliedpositionierung [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum position difference between adjacent actuator zones [%,EU], 0 disables this feature (default)</source>
        <translation>CD-Regelung Einstelldaten: höchste Positionsdifferenz zwischen benachbarten Stellgliedzonen [%,EU], 0 schaltet diese Funktion ab (Vorgabe)</translation>
    </message>
    <message>
        <source>CD control setup data: maximum bending of slice lip at any actuator zone [%,EU], 0 disables this feature (default)</source>
        <translation>CD-Regelung Einstelldaten: höchste Biegung der Blendenlippe an jeder Stellgliedzone [%,EU], 0 schaltet diese Funktion ab (Vorgabe)</translation>
    </message>
    <message>
        <source>CD control setup data: maximum position stepping of any actuator zone [%,EU], 0 disables this feature (default)</source>
        <translation>CD-Regelung Einstelldaten: höchste Positionsschrittweite jeder Stellgliedzone [%,EU], 0 schaltet diese Funktion ab (Vorgabe)</translation>
    </message>
    <message>
        <source>CD control setup data: operation mode of offsheet actuator zones, 0 = move to minimum position, 1 = no positioning movement, 2 = exactly to last neighbor, 3 = parallel to last neighbor</source>
        <translation>CD-Regelung Einstelldaten: Betriebsart der Stellgliedzonen außerhalb der Bahn, 0 = in die kleinste Position fahren, 1 = keine Positionierbewegung, 2 = genau auf den letzten Nachbarn, 3 = parallel zum letzten Nachbarn</translation>
    </message>
    <message>
        <source>CD control setup data: acceleration mode of the actuator for slow thermal systems, 0 (false) disables, 1 (true) enables</source>
        <translation>CD-Regelung Einstelldaten: Beschleunigungsbetrieb des Stellglieds für träge thermische Systeme, 0 (false) schaltet ab, 1 (true) schaltet ein</translation>
    </message>
    <message>
        <source>CD control setup data: flag for no real feedbacks available from actuator system, 0 (false) real feedbacks, 1 (true) no real feedbacks</source>
        <translation>CD-Regelung Einstelldaten: Kennung, dass das Stellgliedsystem keine echten Rückmeldungen liefert, 0 (false) echte Rückmeldungen, 1 (true) keine echten Rückmeldungen</translation>
    </message>
    <message>
        <source>CD control setup data: flag for no real status available from actuator system, 0 (false) real status, 1 (true) no real status</source>
        <translation>CD-Regelung Einstelldaten: Kennung, dass das Stellgliedsystem keinen echten Status liefert, 0 (false) echter Status, 1 (true) kein echter Status</translation>
    </message>
    <message>
        <source>CD control setup data: flag for waiting for all actuator zones to be positioned before allowing CD controls to continue, 0 disable, 1 enable</source>
        <translation>CD-Regelung Einstelldaten: Kennung, ob auf die Positionierung aller Stellgliedzonen gewartet wird, bevor die CD-Regelung fortfährt, 0 aus, 1 ein</translation>
    </message>
    <message>
        <source>CD control setup data: time constant of actuators [sec], below 100 sec. it&apos;ll be modelled as linear movement and interpreted as units / sec., above with PT1 behavior with this time constant</source>
        <translation>CD-Regelung Einstelldaten: Zeitkonstante der Stellglieder [s], unter 100 s wird sie als lineare Bewegung nachgebildet und als Einheiten / s verstanden, darüber als PT1-Verhalten mit dieser Zeitkonstante</translation>
    </message>
    <message>
        <source>CD control setup data: cycle time of the underlying actuator system hardware [sec], 0 disabled the calculation / simulation of the actuators</source>
        <translation>CD-Regelung Einstelldaten: Zykluszeit der Hardware des zugrunde liegenden Stellgliedsystems [s], 0 schaltet die Berechnung / Simulation der Stellglieder ab</translation>
    </message>
    <message>
        <source>CD control setup data: number of steps for the full range of an actuator, e.g. 101 at an resolution of 1% (0 disables)</source>
        <translation>CD-Regelung Einstelldaten: Anzahl der Schritte über den gesamten Stellbereich eines Stellglieds, z. B. 101 bei einer Auflösung von 1% (0 schaltet ab)</translation>
    </message>
    <message>
        <source>CD control setup data: value for actuator global mode, 0 = auto, 1 = remote, 2 = manual, 3 = local</source>
        <translation>CD-Regelung Einstelldaten: Wert der globalen Stellglied-Betriebsart, 0 = Automatik, 1 = Fern, 2 = Hand, 3 = vor Ort</translation>
    </message>
    <message>
        <source>CD control setup data: values for actuator zone mode array, 0 = auto, 1 = remote, 2 = manual, 3 = local</source>
        <translation>CD-Regelung Einstelldaten: Werte des Arrays der Stellgliedzonen-Betriebsarten, 0 = Automatik, 1 = Fern, 2 = Hand, 3 = vor Ort</translation>
    </message>
    <message>
        <source>CD control setup data: scanner profile mode for CD control, 0 = plain profiles mode, 1 = moisture profile mode</source>
        <translation>CD-Regelung Einstelldaten: Scannerprofil-Betriebsart der CD-Regelung, 0 = einfache Profile, 1 = Feuchteprofil</translation>
    </message>
    <message>
        <source>CD control setup data: position optimization mode for CD control, 0 = none, 1 = average, 2 = minimize, 3 = maximize</source>
        <translation>CD-Regelung Einstelldaten: Art der Positionsoptimierung der CD-Regelung, 0 = keine, 1 = Mittelwert, 2 = minimieren, 3 = maximieren</translation>
    </message>
    <message>
        <source>CD control setup data: position optimization controls in [%], 0[%] = absolute optimization mode .. 100[%] = relative optimization mode</source>
        <translation>CD-Regelung Einstelldaten: Steuerung der Positionsoptimierung in [%], 0[%] = absolute Optimierung .. 100[%] = relative Optimierung</translation>
    </message>
    <message>
        <source>CD control setup data: smoothing factor for actuator position optimization</source>
        <translation>CD-Regelung Einstelldaten: Glättungsfaktor der Optimierung der Stellgliedpositionen</translation>
    </message>
    <message>
        <source>CD control setup data: splitting factor for position optimization with frequency splitting</source>
        <translation>CD-Regelung Einstelldaten: Aufteilungsfaktor der Positionsoptimierung mit Frequenzaufteilung</translation>
    </message>
    <message>
        <source>CD control setup data: table with frequencies / wavelengths to calculate frequency splitting between different actuator systems, for example with 2 moisture CD controls</source>
        <translation>CD-Regelung Einstelldaten: Tabelle mit Frequenzen / Wellenlängen zur Berechnung der Frequenzaufteilung zwischen verschiedenen Stellgliedsystemen, zum Beispiel bei 2 Feuchte-CD-Regelungen</translation>
    </message>
    <message>
        <source>CD control setup data: parameter to configure filtering behavior for the filtered profile, &lt; 1 makes it an exponential filter with exactly that filter factor, e.g. 0.2 means 20% of the latest profile, and 80% history. Integer values above 1 will configure it as floating average filtering, with this giving the filter depth</source>
        <translation>CD-Regelung Einstelldaten: Parameter für das Filterverhalten des gefilterten Profils, &lt; 1 ergibt ein Exponentialfilter mit genau diesem Filterfaktor, z. B. bedeutet 0.2 20% des neuesten Profils und 80% Verlauf. Ganzzahlige Werte über 1 ergeben eine gleitende Mittelwertbildung mit diesem Wert als Filtertiefe</translation>
    </message>
    <message>
        <source>CD control setup data: adaption parameter to configure filtering behavior for the filtered profile, if &lt; 1 and &lt; filtered profile parameter exponential filtering will be adapted between those 2 values, else if &gt; filtered profile parameter adaption of filter depth of the averaging filter will take place between those 2 values</source>
        <translation>CD-Regelung Einstelldaten: Anpassungsparameter für das Filterverhalten des gefilterten Profils, ist er &lt; 1 und &lt; dem Parameter des gefilterten Profils, wird die Exponentialfilterung zwischen diesen 2 Werten angepasst, ist er dagegen &gt; dem Parameter des gefilterten Profils, wird die Filtertiefe des Mittelwertfilters zwischen diesen 2 Werten angepasst</translation>
    </message>
    <message>
        <source>CD control setup data: relative 2-sigma limit to configure automatic switching of filtering depth for the filtered profile, a relative 2-sigma below the limit will increment the filter depth in steps of 2 up to the adaption parameter value, a 2-sigma above the limit will reset the filter depth to the default (4)</source>
        <translation>CD-Regelung Einstelldaten: relative 2-Sigma-Grenze für die automatische Umschaltung der Filtertiefe des gefilterten Profils, ein relatives 2-Sigma unter der Grenze erhöht die Filtertiefe in Schritten von 2 bis zum Anpassungsparameter, ein 2-Sigma über der Grenze setzt die Filtertiefe auf den Vorgabewert (4) zurück</translation>
    </message>
    <message>
        <source>CD control setup data: CD control sensor delta filter parameter (nbr. zones) for filtering the actual sensor changes due to the current control action</source>
        <translation>CD-Regelung Einstelldaten: Filterparameter der Sensoränderung der CD-Regelung (Anz. Zonen) zur Filterung der tatsächlichen Sensoränderungen durch den laufenden Regeleingriff</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation filter parameter (nbr. zones) for filtering the actual model and sensor changes for correlation calculations</source>
        <translation>CD-Regelung Einstelldaten: Korrelationsfilterparameter der CD-Regelung (Anz. Zonen) zur Filterung der tatsächlichen Modell- und Sensoränderungen für die Korrelationsberechnung</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation weight limit parameter for filtering the actual weighting profile of the filtered model and sensor delta arrays</source>
        <translation>CD-Regelung Einstelldaten: Grenzparameter des Korrelationsgewichts der CD-Regelung zur Filterung des aktuellen Gewichtungsprofils der gefilterten Modell- und Sensoränderungs-Arrays</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation mode parameter, 0 = Pearson&apos;s, 1 = difference, 2 = squared difference (default)</source>
        <translation>CD-Regelung Einstelldaten: Parameter der Berechnungsart der Korrelation der CD-Regelung, 0 = nach Pearson, 1 = Differenz, 2 = quadrierte Differenz (Vorgabe)</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation coefficient minimum limit [ 0%..100% ], default 20%</source>
        <translation>CD-Regelung Einstelldaten: untere Grenze des Korrelationskoeffizienten der CD-Regelung [ 0%..100% ], Vorgabe 20%</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation maximum range for accepting lower and upper center databox values</source>
        <translation>CD-Regelung Einstelldaten: größter Bereich der Korrelationsberechnung der CD-Regelung, in dem die Werte der unteren und oberen mittleren Datenbox übernommen werden</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation parameter for averaging lower and upper center databox values</source>
        <translation>CD-Regelung Einstelldaten: Parameter der Korrelationsberechnung der CD-Regelung zur Mittelung der Werte der unteren und oberen mittleren Datenbox</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation parameter to enable usage of lower and upper center databox values</source>
        <translation>CD-Regelung Einstelldaten: Parameter der Korrelationsberechnung der CD-Regelung zur Freigabe der Werte der unteren und oberen mittleren Datenbox</translation>
    </message>
    <message>
        <source>^^^ starting up alarms &amp; logging ^^^</source>
        <translation>^^^ Alarme &amp; Protokoll werden gestartet ^^^</translation>
    </message>
    <message>
        <source>  LOG     </source>
        <translation>  LOG     </translation>
    </message>
    <message>
        <source>^^^ shutting down alarms &amp; logging ^^^</source>
        <translation>^^^ Alarme &amp; Protokoll werden beendet ^^^</translation>
    </message>
    <message>
        <source>^^^ CD control simulation is on, the indication is honoured ^^^</source>
        <translation>^^^ Simulation der CD-Regelung ist eingeschaltet, die Meldung wird berücksichtigt ^^^</translation>
    </message>
    <message>
        <source>*** sheet break indicated by QCS/DCS ***</source>
        <translation>*** Bahnabriss vom QCS/DCS gemeldet ***</translation>
    </message>
    <message>
        <source>^^^ paper on reel indicated by QCS/DCS ^^^</source>
        <translation>^^^ Papier am Roller vom QCS/DCS gemeldet ^^^</translation>
    </message>
    <message>
        <source>*** system (beam..) retracted indicated by PLC/DCS ***</source>
        <translation>*** System (Balken..) zurückgezogen, vom PLC/DCS gemeldet ***</translation>
    </message>
    <message>
        <source>^^^ system (beam..) on sheet indicated by PLC/DCS ^^^</source>
        <translation>^^^ System (Balken..) an der Bahn, vom PLC/DCS gemeldet ^^^</translation>
    </message>
    <message>
        <source>*** breaker tripped indicated by PLC/DCS ***</source>
        <translation>*** Schutzschalter ausgelöst, vom PLC/DCS gemeldet ***</translation>
    </message>
    <message>
        <source>^^^ breaker ON indicated by PLC/DCS ^^^</source>
        <translation>^^^ Schutzschalter EIN, vom PLC/DCS gemeldet ^^^</translation>
    </message>
    <message>
        <source>^^^ first valid scanner profile #2 array after sheet break ^^^</source>
        <translation>^^^ erstes gültiges Array des Scannerprofils #2 nach dem Bahnabriss ^^^</translation>
    </message>
    <message>
        <source>^^^ first valid scanner profile array after sheet break ^^^</source>
        <translation>^^^ erstes gültiges Array des Scannerprofils nach dem Bahnabriss ^^^</translation>
    </message>
    <message>
        <source>*** initializing CD control simulation ***</source>
        <translation>*** Simulation der CD-Regelung wird initialisiert ***</translation>
    </message>
    <message>
        <source>*** grade model value %1 refused for %2, keeping the value in force ***</source>
        <translation>*** Sortenmodellwert %1 für %2 abgelehnt, der geltende Wert bleibt ***</translation>
    </message>
    <message>
        <source>*** grade model bump test zones without a span refused, keeping the zones in force ***</source>
        <translation>*** Sprungtest-Zonen des Sortenmodells ohne Abstand abgelehnt, die geltenden Zonen bleiben ***</translation>
    </message>
    <message>
        <source>*** grade model bump test databoxes without a span refused, keeping the databoxes in force ***</source>
        <translation>*** Sprungtest-Datenboxen des Sortenmodells ohne Abstand abgelehnt, die geltenden Datenboxen bleiben ***</translation>
    </message>
    <message>
        <source>^^^ changing to grade with code: &quot;%1&quot; ^^^</source>
        <translation>^^^ Wechsel auf die Sorte mit dem Code: „%1“ ^^^</translation>
    </message>
    <message>
        <source>*** unknown grade code encountered: &quot;%1&quot; ***</source>
        <translation>*** unbekannter Sortencode: „%1“ ***</translation>
    </message>
    <message>
        <source>*** scanner profile timeout --&gt; sheet break ***</source>
        <translation>*** Zeitüberschreitung Scannerprofil --&gt; Bahnabriss ***</translation>
    </message>
    <message>
        <source>*** scanner profile raw array synchronization failure ***</source>
        <translation>*** Synchronisationsfehler des Scannerprofil-Rohdaten-Arrays ***</translation>
    </message>
    <message>
        <source>^^^ CD control simulation stands aside, a real actuator link is alive ^^^</source>
        <translation>^^^ Simulation der CD-Regelung tritt zurück, eine echte Stellgliedverbindung ist aktiv ^^^</translation>
    </message>
    <message>
        <source>*** actuator link timeout, heart beat stopped ***</source>
        <translation>*** Zeitüberschreitung der Stellgliedverbindung, Lebenszeichen ausgeblieben ***</translation>
    </message>
    <message>
        <source>*** scanner link timeout, heart beat stopped ***</source>
        <translation>*** Zeitüberschreitung der Scannerverbindung, Lebenszeichen ausgeblieben ***</translation>
    </message>
</context>
</TS>
