<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>GenericWidget</name>
    <message>
        <source>tarn-CD-operation</source>
        <translation>tarn-CD-Bedienung</translation>
    </message>
    <message>
        <source>Overview</source>
        <translation>Übersicht</translation>
    </message>
    <message>
        <source>Tarn CD Operation Overview Page</source>
        <translation>Tarn CD-Bedienung Übersichtsseite</translation>
    </message>
    <message>
        <source>CD Control Quality:</source>
        <translation>Qualität der CD-Regelung:</translation>
    </message>
    <message>
        <source>1ST</source>
        <translation>1.</translation>
    </message>
    <message>
        <source>LAST</source>
        <translation>LETZT</translation>
    </message>
    <message>
        <source>MAX</source>
        <translation>MAX</translation>
    </message>
    <message>
        <source>AVRG</source>
        <translation>MITTEL</translation>
    </message>
    <message>
        <source>MIN</source>
        <translation>MIN</translation>
    </message>
    <message>
        <source>DIFF</source>
        <translation>DIFF</translation>
    </message>
    <message>
        <source>2SIG</source>
        <translation>2SIG</translation>
    </message>
    <message>
        <source>DIFF[%]</source>
        <translation>DIFF[%]</translation>
    </message>
    <message>
        <source>2SIG[%]</source>
        <translation>2SIG[%]</translation>
    </message>
    <message>
        <source>mapped error profile</source>
        <translation>abgebildetes Fehlerprofil</translation>
    </message>
    <message>
        <source>CD Control Operation:</source>
        <translation>Bedienung der CD-Regelung:</translation>
    </message>
    <message>
        <source>CD operation mode:</source>
        <translation>CD-Betriebsart:</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automatik</translation>
    </message>
    <message>
        <source>Remote</source>
        <translation>Fern</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Hand</translation>
    </message>
    <message>
        <source>Local</source>
        <translation>Lokal</translation>
    </message>
    <message>
        <source>CD control average:</source>
        <translation>Mittelwert der CD-Regelung:</translation>
    </message>
    <message>
        <source>Transport delay [s]:</source>
        <translation>Transportverzögerung [s]:</translation>
    </message>
    <message>
        <source>Remaining delay [s]:</source>
        <translation>Restverzögerung [s]:</translation>
    </message>
    <message>
        <source>CD control counter:</source>
        <translation>Zähler der CD-Regelung:</translation>
    </message>
    <message>
        <source>Scanner position:</source>
        <translation>Scannerposition:</translation>
    </message>
    <message>
        <source>Dry/Basis Weight:</source>
        <translation>Trocken-/Flächengewicht:</translation>
    </message>
    <message>
        <source>Machine Parameters:</source>
        <translation>Maschinenparameter:</translation>
    </message>
    <message>
        <source>Machine Grade Code:</source>
        <translation>Sortencode der Maschine:</translation>
    </message>
    <message>
        <source>Reel speed [m/min]:</source>
        <translation>Rollergeschwindigkeit [m/min]:</translation>
    </message>
    <message>
        <source>Pressure Diff. [kPa]:</source>
        <translation>Druckdifferenz [kPa]:</translation>
    </message>
    <message>
        <source>Dilution Flow Ratio [%]:</source>
        <translation>Verdünnungsverhältnis [%]:</translation>
    </message>
    <message>
        <source>CD Control Communication:</source>
        <translation>Kommunikation der CD-Regelung:</translation>
    </message>
    <message>
        <source>Actuator Link OK</source>
        <translation>Stellgliedverbindung OK</translation>
    </message>
    <message>
        <source>Scanner Link OK</source>
        <translation>Scannerverbindung OK</translation>
    </message>
    <message>
        <source>Paper On Reel</source>
        <translation>Papier am Roller</translation>
    </message>
    <message>
        <source>Actuator Zones</source>
        <translation>Stellgliedzonen</translation>
    </message>
    <message>
        <source>Mapped Error Profile</source>
        <translation>Abgebildetes Fehlerprofil</translation>
    </message>
    <message>
        <source>Zone Setpoints &amp; Feedbacks</source>
        <translation>Zonensollwerte &amp; Rückmeldungen</translation>
    </message>
    <message>
        <source>Operation Profiles</source>
        <translation>Betriebsprofile</translation>
    </message>
    <message>
        <source>Tarn CD Operation Main Page</source>
        <translation>Tarn CD-Bedienung Hauptseite</translation>
    </message>
    <message>
        <source>DELTA[s]</source>
        <translation>DELTA[s]</translation>
    </message>
    <message>
        <source>mapped profile</source>
        <translation>abgebildetes Profil</translation>
    </message>
    <message>
        <source>Mapped Profile</source>
        <translation>Abgebildetes Profil</translation>
    </message>
    <message>
        <source>target</source>
        <translation>Ziel</translation>
    </message>
    <message>
        <source>zone #</source>
        <translation>Zone #</translation>
    </message>
    <message>
        <source>target profile</source>
        <translation>Zielprofil</translation>
    </message>
    <message>
        <source>operation</source>
        <translation>Bedienung</translation>
    </message>
    <message>
        <source>Target profile selection:</source>
        <translation>Auswahl des Zielprofils:</translation>
    </message>
    <message>
        <source>Copy mapped to target:</source>
        <translation>Abgebildetes ins Ziel kopieren:</translation>
    </message>
    <message>
        <source>sample target profile</source>
        <translation>Zielprofil übernehmen</translation>
    </message>
    <message>
        <source>Zero selected target profile:</source>
        <translation>Gewähltes Zielprofil nullen:</translation>
    </message>
    <message>
        <source>clear target profile</source>
        <translation>Zielprofil löschen</translation>
    </message>
    <message>
        <source>stat.</source>
        <translation>Stat.</translation>
    </message>
    <message>
        <source>mapped target</source>
        <translation>abgebildetes Ziel</translation>
    </message>
    <message>
        <source>Target Profile</source>
        <translation>Zielprofil</translation>
    </message>
    <message>
        <source>setpoint</source>
        <translation>Sollwert</translation>
    </message>
    <message>
        <source>setpoint positions</source>
        <translation>Sollpositionen</translation>
    </message>
    <message>
        <source>feedback</source>
        <translation>Rückmeldung</translation>
    </message>
    <message>
        <source>feedback positions</source>
        <translation>Istpositionen</translation>
    </message>
    <message>
        <source>mode</source>
        <translation>Betriebsart</translation>
    </message>
    <message>
        <source>Auto;Remote;Manual;Local</source>
        <translation>Automatik;Fern;Hand;Lokal</translation>
    </message>
    <message>
        <source>Mode Set</source>
        <translation>Betriebsart</translation>
    </message>
    <message>
        <source>actuator profile</source>
        <translation>Stellgliedprofil</translation>
    </message>
    <message>
        <source>Zone Setpoints</source>
        <translation>Zonensollwerte</translation>
    </message>
    <message>
        <source>Target Profiles</source>
        <translation>Zielprofile</translation>
    </message>
    <message>
        <source>Tarn CD Operation Target Profile Page</source>
        <translation>Tarn CD-Bedienung Zielprofilseite</translation>
    </message>
    <message>
        <source>filtered profile</source>
        <translation>gefiltertes Profil</translation>
    </message>
    <message>
        <source>Scanner Databoxes</source>
        <translation>Scanner-Datenboxen</translation>
    </message>
    <message>
        <source>Filtered Profile</source>
        <translation>Gefiltertes Profil</translation>
    </message>
    <message>
        <source>dbx #</source>
        <translation>DBx #</translation>
    </message>
    <message>
        <source>statistics</source>
        <translation>Statistik</translation>
    </message>
    <message>
        <source>High Res. Profiles</source>
        <translation>Hochaufgelöste Profile</translation>
    </message>
    <message>
        <source>Tarn CD Operation High Res. Profiles Page</source>
        <translation>Tarn CD-Bedienung Seite der hochaufgelösten Profile</translation>
    </message>
    <message>
        <source>scanner profile</source>
        <translation>Scannerprofil</translation>
    </message>
    <message>
        <source>Unfiltered Scanner Profile</source>
        <translation>Ungefiltertes Scannerprofil</translation>
    </message>
    <message>
        <source>error profile</source>
        <translation>Fehlerprofil</translation>
    </message>
    <message>
        <source>CD Control Error Profile</source>
        <translation>Fehlerprofil der CD-Regelung</translation>
    </message>
    <message>
        <source>Actuator</source>
        <translation>Stellglieder</translation>
    </message>
    <message>
        <source>Tarn CD Actuator Positions Page</source>
        <translation>Tarn CD Seite der Stellgliedpositionen</translation>
    </message>
    <message>
        <source>setpoints</source>
        <translation>Sollwerte</translation>
    </message>
    <message>
        <source>stored setpoints</source>
        <translation>gespeicherte Sollwerte</translation>
    </message>
    <message>
        <source>Actuator setpoints selection:</source>
        <translation>Auswahl der Stellgliedsollwerte:</translation>
    </message>
    <message>
        <source>Save setpoints to stored:</source>
        <translation>Sollwerte speichern:</translation>
    </message>
    <message>
        <source>save actuator setpoints</source>
        <translation>Stellgliedsollwerte speichern</translation>
    </message>
    <message>
        <source>Load setpoints from stored:</source>
        <translation>Gespeicherte Sollwerte laden:</translation>
    </message>
    <message>
        <source>load actuator setpoints</source>
        <translation>Stellgliedsollwerte laden</translation>
    </message>
    <message>
        <source>Global CD operation mode:</source>
        <translation>Globale CD-Betriebsart:</translation>
    </message>
    <message>
        <source>Stored Setpoints</source>
        <translation>Gespeicherte Sollwerte</translation>
    </message>
    <message>
        <source>Mode / Status</source>
        <translation>Betriebsart / Status</translation>
    </message>
    <message>
        <source>Tarn CD Control Zone Mode And Status Page</source>
        <translation>Tarn CD-Regelung Seite der Zonenbetriebsarten und -zustände</translation>
    </message>
    <message>
        <source>Zone Mode</source>
        <translation>Zonenbetriebsart</translation>
    </message>
    <message>
        <source>Zone In Local</source>
        <translation>Zone lokal</translation>
    </message>
    <message>
        <source>OK;ZONE IN LOCAL;ZONE FAILED;POSITIONING ERROR;SPARE ERROR;UPPER ACTUATOR LIMIT;LOWER ACTUATOR LIMIT;UPPER CONTROL LIMIT;LOWER CONTROL LIMIT;UPPER BENDING LIMIT;LOWER BENDING LIMIT;ZONE OPEN CIRCUIT;ZONE SHORT CIRCUIT</source>
        <translation>OK;ZONE LOKAL;ZONE AUSGEFALLEN;POSITIONIERFEHLER;RESERVEFEHLER;OBERE STELLGLIEDGRENZE;UNTERE STELLGLIEDGRENZE;OBERE REGELGRENZE;UNTERE REGELGRENZE;OBERE BIEGEGRENZE;UNTERE BIEGEGRENZE;ZONE UNTERBROCHEN;ZONE KURZSCHLUSS</translation>
    </message>
    <message>
        <source>Zone Status</source>
        <translation>Zonenstatus</translation>
    </message>
    <message>
        <source>Alarms</source>
        <translation>Alarme</translation>
    </message>
    <message>
        <source>Tarn CD Control Alarm Messages Page</source>
        <translation>Tarn CD-Regelung Seite der Alarmmeldungen</translation>
    </message>
    <message>
        <source>Actual Alarms</source>
        <translation>Aktuelle Alarme</translation>
    </message>
    <message>
        <source>Date &amp; Time</source>
        <translation>Datum &amp; Zeit</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>Anzahl</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Meldung</translation>
    </message>
    <message>
        <source>Alarm History</source>
        <translation>Alarmverlauf</translation>
    </message>
    <message>
        <source>Date &amp; Time                  Type     Message</source>
        <translation>Datum &amp; Zeit                 Typ      Meldung</translation>
    </message>
    <message>
        <source>Color Maps</source>
        <translation>Farbkarten</translation>
    </message>
    <message>
        <source>Tarn CD Control Color Maps Page</source>
        <translation>Tarn CD-Regelung Farbkartenseite</translation>
    </message>
    <message>
        <source>Scanner Profile</source>
        <translation>Scannerprofil</translation>
    </message>
    <message>
        <source>spline</source>
        <translation>Spline</translation>
    </message>
    <message>
        <source>contour</source>
        <translation>Kontur</translation>
    </message>
    <message>
        <source>auto-scale</source>
        <translation>autom. Skalierung</translation>
    </message>
    <message>
        <source>Databoxes (same orientation as scanner)</source>
        <translation>Datenboxen (gleiche Ausrichtung wie Scanner)</translation>
    </message>
    <message>
        <source>Scans (newest scan at bottom)</source>
        <translation>Scans (neuester Scan unten)</translation>
    </message>
    <message>
        <source>Dry Weight (unfiltered profile from scanner)</source>
        <translation>Trockengewicht (ungefiltertes Profil vom Scanner)</translation>
    </message>
    <message>
        <source>Mapped Profile + Actuator Feedbacks</source>
        <translation>Abgebildetes Profil + Stellgliedrückmeldungen</translation>
    </message>
    <message>
        <source>Mapped Profile (mapped in CD + filtered in MD)</source>
        <translation>Abgebildetes Profil (in CD abgebildet + in MD gefiltert)</translation>
    </message>
    <message>
        <source>Actuator Feedback Positionss</source>
        <translation>Istpositionen der Stellglieder</translation>
    </message>
    <message>
        <source>Actuator Mode + Status</source>
        <translation>Stellgliedbetriebsart + Status</translation>
    </message>
    <message>
        <source>Actuator Zone Mode (0=Auto 1=Remote 2=Manual 3=Local)</source>
        <translation>Zonenbetriebsart (0=Automatik 1=Fern 2=Hand 3=Lokal)</translation>
    </message>
    <message>
        <source>Actuator Zone Status (Bit Array, meaning see tooltip)</source>
        <translation>Zonenstatus (Bitfeld, Bedeutung siehe Tooltip)</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Statistik</translation>
    </message>
    <message>
        <source>Tarn CD Control Statistics Page</source>
        <translation>Tarn CD-Regelung Statistikseite</translation>
    </message>
    <message>
        <source>Scanner Profile Statistics (updated every scan)</source>
        <translation>Statistik des Scannerprofils (bei jedem Scan erneuert)</translation>
    </message>
    <message>
        <source>(Manual) Reel Turnup Signal</source>
        <translation>Tambourwechsel (von Hand)</translation>
    </message>
    <message>
        <source>ReelNo.</source>
        <translation>RolleNr.</translation>
    </message>
    <message>
        <source>Scans</source>
        <translation>Scans</translation>
    </message>
    <message>
        <source>Auto[%]</source>
        <translation>Auto[%]</translation>
    </message>
    <message>
        <source>CDmax</source>
        <translation>CDmax</translation>
    </message>
    <message>
        <source>CDavrg</source>
        <translation>CDmittel</translation>
    </message>
    <message>
        <source>CDmin</source>
        <translation>CDmin</translation>
    </message>
    <message>
        <source>CD2sig</source>
        <translation>CD2sig</translation>
    </message>
    <message>
        <source>MDmax</source>
        <translation>MDmax</translation>
    </message>
    <message>
        <source>MDavrg</source>
        <translation>MDmittel</translation>
    </message>
    <message>
        <source>MDmin</source>
        <translation>MDmin</translation>
    </message>
    <message>
        <source>MD2sig</source>
        <translation>MD2sig</translation>
    </message>
    <message>
        <source>TOTmax</source>
        <translation>GESmax</translation>
    </message>
    <message>
        <source>TOTavrg</source>
        <translation>GESmittel</translation>
    </message>
    <message>
        <source>TOTmin</source>
        <translation>GESmin</translation>
    </message>
    <message>
        <source>TOT2sig</source>
        <translation>GES2sig</translation>
    </message>
    <message>
        <source>RES2sig</source>
        <translation>RES2sig</translation>
    </message>
    <message>
        <source>Scanner Profile Statistics (updated every reel)</source>
        <translation>Statistik des Scannerprofils (bei jeder Rolle erneuert)</translation>
    </message>
    <message>
        <source>Mapped Profile Statistics (updated every scan)</source>
        <translation>Statistik des abgebildeten Profils (bei jedem Scan erneuert)</translation>
    </message>
    <message>
        <source>Mapped Profile Statistics (updated every reel)</source>
        <translation>Statistik des abgebildeten Profils (bei jeder Rolle erneuert)</translation>
    </message>
    <message>
        <source>Adaption</source>
        <translation>Adaption</translation>
    </message>
    <message>
        <source>Tarn CD Control Adaption Page</source>
        <translation>Tarn CD-Regelung Adaptionsseite</translation>
    </message>
    <message>
        <source>CD Model / Sensor Delta</source>
        <translation>CD Modell- / Sensordelta</translation>
    </message>
</context>
<context>
    <name>tarl::GenericGui</name>
    <message>
        <source>Tarn Generic GUI</source>
        <translation>Tarn generische Oberfläche</translation>
    </message>
</context>
</TS>
