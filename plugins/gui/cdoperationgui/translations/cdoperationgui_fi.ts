<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fi_FI">
<context>
    <name>GenericWidget</name>
    <message>
        <source>tarn-CD-operation</source>
        <translation>tarn-CD-käyttö</translation>
    </message>
    <message>
        <source>Overview</source>
        <translation>Yleiskuva</translation>
    </message>
    <message>
        <source>Tarn CD Operation Overview Page</source>
        <translation>Tarn CD-käytön yleiskuvasivu</translation>
    </message>
    <message>
        <source>CD Control Quality:</source>
        <translation>CD-säädön laatu:</translation>
    </message>
    <message>
        <source>1ST</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LAST</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AVRG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DIFF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2SIG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DIFF[%]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2SIG[%]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mapped error profile</source>
        <translation>kuvattu virheprofiili</translation>
    </message>
    <message>
        <source>CD Control Operation:</source>
        <translation>CD-säädön käyttö:</translation>
    </message>
    <message>
        <source>CD operation mode:</source>
        <translation>CD-käyttötila:</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automaatti</translation>
    </message>
    <message>
        <source>Remote</source>
        <translation>Kauko</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Käsi</translation>
    </message>
    <message>
        <source>Local</source>
        <translation>Paikallinen</translation>
    </message>
    <message>
        <source>CD control average:</source>
        <translation>CD-säädön keskiarvo:</translation>
    </message>
    <message>
        <source>Transport delay [s]:</source>
        <translation>Kuljetusviive [s]:</translation>
    </message>
    <message>
        <source>Remaining delay [s]:</source>
        <translation>Jäljellä oleva viive [s]:</translation>
    </message>
    <message>
        <source>CD control counter:</source>
        <translation>CD-säädön laskuri:</translation>
    </message>
    <message>
        <source>Scanner position:</source>
        <translation>Mittalaitteen asema:</translation>
    </message>
    <message>
        <source>Dry/Basis Weight:</source>
        <translation>Kuiva-/neliömassa:</translation>
    </message>
    <message>
        <source>Machine Parameters:</source>
        <translation>Koneen parametrit:</translation>
    </message>
    <message>
        <source>Machine Grade Code:</source>
        <translation>Koneen lajikoodi:</translation>
    </message>
    <message>
        <source>Reel speed [m/min]:</source>
        <translation>Rullaimen nopeus [m/min]:</translation>
    </message>
    <message>
        <source>Pressure Diff. [kPa]:</source>
        <translation>Paine-ero [kPa]:</translation>
    </message>
    <message>
        <source>Dilution Flow Ratio [%]:</source>
        <translation>Laimennusvirtaussuhde [%]:</translation>
    </message>
    <message>
        <source>CD Control Communication:</source>
        <translation>CD-säädön tiedonsiirto:</translation>
    </message>
    <message>
        <source>Actuator Link OK</source>
        <translation>Toimilaiteyhteys OK</translation>
    </message>
    <message>
        <source>Scanner Link OK</source>
        <translation>Mittalaiteyhteys OK</translation>
    </message>
    <message>
        <source>Paper On Reel</source>
        <translation>Paperi rullaimella</translation>
    </message>
    <message>
        <source>Actuator Zones</source>
        <translation>Toimilaitevyöhykkeet</translation>
    </message>
    <message>
        <source>Mapped Error Profile</source>
        <translation>Kuvattu virheprofiili</translation>
    </message>
    <message>
        <source>Zone Setpoints &amp; Feedbacks</source>
        <translation>Vyöhykkeiden asetusarvot &amp; takaisinkytkennät</translation>
    </message>
    <message>
        <source>Operation Profiles</source>
        <translation>Käyttöprofiilit</translation>
    </message>
    <message>
        <source>Tarn CD Operation Main Page</source>
        <translation>Tarn CD-käytön pääsivu</translation>
    </message>
    <message>
        <source>DELTA[s]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mapped profile</source>
        <translation>kuvattu profiili</translation>
    </message>
    <message>
        <source>Mapped Profile</source>
        <translation>Kuvattu profiili</translation>
    </message>
    <message>
        <source>target</source>
        <translation>tavoite</translation>
    </message>
    <message>
        <source>zone #</source>
        <translation>vyöhyke #</translation>
    </message>
    <message>
        <source>target profile</source>
        <translation>tavoiteprofiili</translation>
    </message>
    <message>
        <source>operation</source>
        <translation>käyttö</translation>
    </message>
    <message>
        <source>Target profile selection:</source>
        <translation>Tavoiteprofiilin valinta:</translation>
    </message>
    <message>
        <source>Copy mapped to target:</source>
        <translation>Kopioi kuvattu tavoitteeksi:</translation>
    </message>
    <message>
        <source>sample target profile</source>
        <translation>ota tavoiteprofiili</translation>
    </message>
    <message>
        <source>Zero selected target profile:</source>
        <translation>Nollaa valittu tavoiteprofiili:</translation>
    </message>
    <message>
        <source>clear target profile</source>
        <translation>tyhjennä tavoiteprofiili</translation>
    </message>
    <message>
        <source>stat.</source>
        <translation>tilast.</translation>
    </message>
    <message>
        <source>mapped target</source>
        <translation>kuvattu tavoite</translation>
    </message>
    <message>
        <source>Target Profile</source>
        <translation>Tavoiteprofiili</translation>
    </message>
    <message>
        <source>setpoint</source>
        <translation>asetusarvo</translation>
    </message>
    <message>
        <source>setpoint positions</source>
        <translation>asetusasemat</translation>
    </message>
    <message>
        <source>feedback</source>
        <translation>takaisinkytkentä</translation>
    </message>
    <message>
        <source>feedback positions</source>
        <translation>oloasemat</translation>
    </message>
    <message>
        <source>mode</source>
        <translation>tila</translation>
    </message>
    <message>
        <source>Auto;Remote;Manual;Local</source>
        <translation>Automaatti;Kauko;Käsi;Paikallinen</translation>
    </message>
    <message>
        <source>Mode Set</source>
        <translation>Tila</translation>
    </message>
    <message>
        <source>actuator profile</source>
        <translation>toimilaiteprofiili</translation>
    </message>
    <message>
        <source>Zone Setpoints</source>
        <translation>Vyöhykkeiden asetusarvot</translation>
    </message>
    <message>
        <source>Target Profiles</source>
        <translation>Tavoiteprofiilit</translation>
    </message>
    <message>
        <source>Tarn CD Operation Target Profile Page</source>
        <translation>Tarn CD-käytön tavoiteprofiilisivu</translation>
    </message>
    <message>
        <source>filtered profile</source>
        <translation>suodatettu profiili</translation>
    </message>
    <message>
        <source>Scanner Databoxes</source>
        <translation>Mittalaitteen datalokerot</translation>
    </message>
    <message>
        <source>Filtered Profile</source>
        <translation>Suodatettu profiili</translation>
    </message>
    <message>
        <source>dbx #</source>
        <translation>dl #</translation>
    </message>
    <message>
        <source>statistics</source>
        <translation>tilastot</translation>
    </message>
    <message>
        <source>High Res. Profiles</source>
        <translation>Tarkat profiilit</translation>
    </message>
    <message>
        <source>Tarn CD Operation High Res. Profiles Page</source>
        <translation>Tarn CD-käytön tarkkojen profiilien sivu</translation>
    </message>
    <message>
        <source>scanner profile</source>
        <translation>mittalaitteen profiili</translation>
    </message>
    <message>
        <source>Unfiltered Scanner Profile</source>
        <translation>Suodattamaton mittalaitteen profiili</translation>
    </message>
    <message>
        <source>error profile</source>
        <translation>virheprofiili</translation>
    </message>
    <message>
        <source>CD Control Error Profile</source>
        <translation>CD-säädön virheprofiili</translation>
    </message>
    <message>
        <source>Actuator</source>
        <translation>Toimilaitteet</translation>
    </message>
    <message>
        <source>Tarn CD Actuator Positions Page</source>
        <translation>Tarn CD-toimilaiteasemien sivu</translation>
    </message>
    <message>
        <source>setpoints</source>
        <translation>asetusarvot</translation>
    </message>
    <message>
        <source>stored setpoints</source>
        <translation>tallennetut asetusarvot</translation>
    </message>
    <message>
        <source>Actuator setpoints selection:</source>
        <translation>Toimilaitteiden asetusarvojen valinta:</translation>
    </message>
    <message>
        <source>Save setpoints to stored:</source>
        <translation>Tallenna asetusarvot:</translation>
    </message>
    <message>
        <source>save actuator setpoints</source>
        <translation>tallenna toimilaitteiden asetusarvot</translation>
    </message>
    <message>
        <source>Load setpoints from stored:</source>
        <translation>Lataa tallennetut asetusarvot:</translation>
    </message>
    <message>
        <source>load actuator setpoints</source>
        <translation>lataa toimilaitteiden asetusarvot</translation>
    </message>
    <message>
        <source>Global CD operation mode:</source>
        <translation>Yleinen CD-käyttötila:</translation>
    </message>
    <message>
        <source>Stored Setpoints</source>
        <translation>Tallennetut asetusarvot</translation>
    </message>
    <message>
        <source>Mode / Status</source>
        <translation>Tila / Kunto</translation>
    </message>
    <message>
        <source>Tarn CD Control Zone Mode And Status Page</source>
        <translation>Tarn CD-säädön vyöhyketilojen sivu</translation>
    </message>
    <message>
        <source>Zone Mode</source>
        <translation>Vyöhykkeen tila</translation>
    </message>
    <message>
        <source>Zone In Local</source>
        <translation>Vyöhyke paikallinen</translation>
    </message>
    <message>
        <source>OK;ZONE IN LOCAL;ZONE FAILED;POSITIONING ERROR;SPARE ERROR;UPPER ACTUATOR LIMIT;LOWER ACTUATOR LIMIT;UPPER CONTROL LIMIT;LOWER CONTROL LIMIT;UPPER BENDING LIMIT;LOWER BENDING LIMIT;ZONE OPEN CIRCUIT;ZONE SHORT CIRCUIT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zone Status</source>
        <translation>Vyöhykkeen kunto</translation>
    </message>
    <message>
        <source>Alarms</source>
        <translation>Hälytykset</translation>
    </message>
    <message>
        <source>Tarn CD Control Alarm Messages Page</source>
        <translation>Tarn CD-säädön hälytysviestien sivu</translation>
    </message>
    <message>
        <source>Actual Alarms</source>
        <translation>Voimassa olevat hälytykset</translation>
    </message>
    <message>
        <source>Date &amp; Time</source>
        <translation>Päivä &amp; aika</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>Määrä</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Tila</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Viesti</translation>
    </message>
    <message>
        <source>Alarm History</source>
        <translation>Hälytyshistoria</translation>
    </message>
    <message>
        <source>Date &amp; Time                  Type     Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color Maps</source>
        <translation>Värikartat</translation>
    </message>
    <message>
        <source>Tarn CD Control Color Maps Page</source>
        <translation>Tarn CD-säädön värikarttasivu</translation>
    </message>
    <message>
        <source>Scanner Profile</source>
        <translation>Mittalaitteen profiili</translation>
    </message>
    <message>
        <source>spline</source>
        <translation>splini</translation>
    </message>
    <message>
        <source>contour</source>
        <translation>käyrät</translation>
    </message>
    <message>
        <source>auto-scale</source>
        <translation>autom. skaalaus</translation>
    </message>
    <message>
        <source>Databoxes (same orientation as scanner)</source>
        <translation>Datalokerot (sama suunta kuin mittalaitteella)</translation>
    </message>
    <message>
        <source>Scans (newest scan at bottom)</source>
        <translation>Mittaukset (uusin alimpana)</translation>
    </message>
    <message>
        <source>Dry Weight (unfiltered profile from scanner)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mapped Profile + Actuator Feedbacks</source>
        <translation>Kuvattu profiili + toimilaitteiden takaisinkytkennät</translation>
    </message>
    <message>
        <source>Mapped Profile (mapped in CD + filtered in MD)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actuator Feedback Positionss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actuator Mode + Status</source>
        <translation>Toimilaitteiden tila + kunto</translation>
    </message>
    <message>
        <source>Actuator Zone Mode (0=Auto 1=Remote 2=Manual 3=Local)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actuator Zone Status (Bit Array, meaning see tooltip)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Tilastot</translation>
    </message>
    <message>
        <source>Tarn CD Control Statistics Page</source>
        <translation>Tarn CD-säädön tilastosivu</translation>
    </message>
    <message>
        <source>Scanner Profile Statistics (updated every scan)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(Manual) Reel Turnup Signal</source>
        <translation>Rullanvaihto (käsin)</translation>
    </message>
    <message>
        <source>ReelNo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scans</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto[%]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CDmax</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CDavrg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CDmin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CD2sig</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MDmax</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MDavrg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MDmin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MD2sig</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TOTmax</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TOTavrg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TOTmin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TOT2sig</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RES2sig</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanner Profile Statistics (updated every reel)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mapped Profile Statistics (updated every scan)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mapped Profile Statistics (updated every reel)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adaption</source>
        <translation>Adaptio</translation>
    </message>
    <message>
        <source>Tarn CD Control Adaption Page</source>
        <translation>Tarn CD-säädön adaptiosivu</translation>
    </message>
    <message>
        <source>CD Model / Sensor Delta</source>
        <translation>CD-malli / anturin muutos</translation>
    </message>
</context>
<context>
    <name>tarl::GenericGui</name>
    <message>
        <source>Tarn Generic GUI</source>
        <translation>Tarn yleinen käyttöliittymä</translation>
    </message>
</context>
</TS>
