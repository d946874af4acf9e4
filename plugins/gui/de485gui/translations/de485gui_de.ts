<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>GenericWidget</name>
    <message>
        <source>tarn-de485gui</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Tarn DE Actuator - General</source>
        <translation>Tarn DE-Stellglieder - Allgemein</translation>
    </message>
    <message>
        <source>DE system t&amp;ype:</source>
        <translation>DE-System&amp;typ:</translation>
    </message>
    <message>
        <source>dilution actuator</source>
        <translation>Verdünnungsstellglied</translation>
    </message>
    <message>
        <source>slice lip actuator</source>
        <translation>Blendenstellglied</translation>
    </message>
    <message>
        <source>coater actuator</source>
        <translation>Streichmaschinenstellglied</translation>
    </message>
    <message>
        <source>scanner interface</source>
        <translation>Scanner-Schnittstelle</translation>
    </message>
    <message>
        <source>Number of &amp;banks:</source>
        <translation>Anzahl der &amp;Bänke:</translation>
    </message>
    <message>
        <source>&amp;Number of zones per bank:</source>
        <translation>&amp;Anzahl der Zonen je Bank:</translation>
    </message>
    <message>
        <source>Actual number of zones:</source>
        <translation>Tatsächliche Anzahl der Zonen:</translation>
    </message>
    <message>
        <source>Number of system links:</source>
        <translation>Anzahl der Systemleitungen:</translation>
    </message>
    <message>
        <source>Actuator link &amp;settings:</source>
        <translation>Leitungs&amp;einstellungen:</translation>
    </message>
    <message>
        <source>link #</source>
        <translation>Leitung #</translation>
    </message>
    <message>
        <source>Actuator link status:</source>
        <translation>Leitungszustand:</translation>
    </message>
    <message>
        <source>disconnected;connected</source>
        <translation>getrennt;verbunden</translation>
    </message>
    <message>
        <source>Actuator link heartbeat:</source>
        <translation>Lebenszeichen der Leitungen:</translation>
    </message>
    <message>
        <source>Setpoint delta max.:</source>
        <translation>Max. Sollwertschritt:</translation>
    </message>
    <message>
        <source>Setpoint deadband:</source>
        <translation>Sollwert-Totband:</translation>
    </message>
    <message>
        <source>Setpoint retries max.:</source>
        <translation>Max. Sollwertwiederholungen:</translation>
    </message>
    <message>
        <source>Status timeouts max.:</source>
        <translation>Max. Statuszeitüberschreitungen:</translation>
    </message>
    <message>
        <source>System &amp;poll cycle time [ms]:</source>
        <translation>Abfrage&amp;zyklus des Systems [ms]:</translation>
    </message>
    <message>
        <source>Actuator display in &amp;volts:</source>
        <translation>Anzeige der Stellglieder in &amp;Volt:</translation>
    </message>
    <message>
        <source>Auxiliary settings:</source>
        <translation>Zusätzliche Einstellungen:</translation>
    </message>
    <message>
        <source>&amp;Join all banks into one</source>
        <translation>Alle Bänke zu einer &amp;zusammenfassen</translation>
    </message>
    <message>
        <source>Minimal protocol only</source>
        <translation>Nur Minimalprotokoll</translation>
    </message>
    <message>
        <source>ONLY FOR SIMULATION !!!</source>
        <translation>NUR FÜR SIMULATION !!!</translation>
    </message>
    <message>
        <source>Simulation mode enable</source>
        <translation>Simulationsbetrieb einschalten</translation>
    </message>
    <message>
        <source>Address/Version</source>
        <translation>Adresse/Version</translation>
    </message>
    <message>
        <source>Tarn DE Actuator - Address/Version</source>
        <translation>Tarn DE-Stellglieder - Adresse/Version</translation>
    </message>
    <message>
        <source>Actuator Address Mapping</source>
        <translation>Adresszuordnung der Stellglieder</translation>
    </message>
    <message>
        <source>Actuator Firmware Version</source>
        <translation>Firmware-Version der Stellglieder</translation>
    </message>
    <message>
        <source>zone #</source>
        <translation>Zone #</translation>
    </message>
    <message>
        <source>bank #</source>
        <translation>Bank #</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Skalierung</translation>
    </message>
    <message>
        <source>Tarn DE Actuator - Scaling</source>
        <translation>Tarn DE-Stellglieder - Skalierung</translation>
    </message>
    <message>
        <source>Actuator Scaling Slopes</source>
        <translation>Steigungen der Skalierung</translation>
    </message>
    <message>
        <source>Actuator Scaling Offsets</source>
        <translation>Offsets der Skalierung</translation>
    </message>
    <message>
        <source>Positions</source>
        <translation>Positionen</translation>
    </message>
    <message>
        <source>Tarn DE Actuator - Positions</source>
        <translation>Tarn DE-Stellglieder - Positionen</translation>
    </message>
    <message>
        <source>Actuator Setpoint Positions</source>
        <translation>Sollpositionen</translation>
    </message>
    <message>
        <source>Actuator Feedback Positions</source>
        <translation>Istpositionen</translation>
    </message>
    <message>
        <source>Mode/Status</source>
        <translation>Betrieb/Zustand</translation>
    </message>
    <message>
        <source>Tarn DE Actuator - Mode/Status</source>
        <translation>Tarn DE-Stellglieder - Betrieb/Zustand</translation>
    </message>
    <message>
        <source>Actuator Zone Mode</source>
        <translation>Betriebsart der Zonen</translation>
    </message>
    <message>
        <source>Actuator Zone Status</source>
        <translation>Zustand der Zonen</translation>
    </message>
    <message>
        <source>ENABLED;DISABLED</source>
        <translation>FREIGEGEBEN;GESPERRT</translation>
    </message>
    <message>
        <source>OK;DISABLED;FAILED;POSERROR</source>
        <translation>OK;GESPERRT;AUSGEFALLEN;POSITIONSFEHLER</translation>
    </message>
    <message>
        <source>Slice Lip</source>
        <translation>Blende</translation>
    </message>
    <message>
        <source>Tarn DE Actuator - Slice Lip</source>
        <translation>Tarn DE-Stellglieder - Blende</translation>
    </message>
    <message>
        <source>Zone selected for adjustment operation:</source>
        <translation>Zone für den Abgleich:</translation>
    </message>
    <message>
        <source>(999 selects all zones)</source>
        <translation>(999 wählt alle Zonen)</translation>
    </message>
    <message>
        <source>Set Slope+Offset</source>
        <translation>Steigung+Offset setzen</translation>
    </message>
    <message>
        <source>Auto Zero ADC Offset</source>
        <translation>ADC-Offset automatisch nullen</translation>
    </message>
    <message>
        <source>Set Manual ADC Offset</source>
        <translation>ADC-Offset von Hand setzen</translation>
    </message>
    <message>
        <source>Position Slopes</source>
        <translation>Positionssteigungen</translation>
    </message>
    <message>
        <source>Position Offsets</source>
        <translation>Positionsoffsets</translation>
    </message>
    <message>
        <source>ADC Offsets</source>
        <translation>ADC-Offsets</translation>
    </message>
    <message>
        <source>Dilution/Voltage</source>
        <translation>Verdünnung/Spannung</translation>
    </message>
    <message>
        <source>Tarn DE Actuator -Dilution</source>
        <translation>Tarn DE-Stellglieder - Verdünnung</translation>
    </message>
    <message>
        <source>Zone selected for calibration operation:</source>
        <translation>Zone für die Kalibrierung:</translation>
    </message>
    <message>
        <source>Bank selected for calibration operation:</source>
        <translation>Bank für die Kalibrierung:</translation>
    </message>
    <message>
        <source>(ignore if just 1 bank)</source>
        <translation>(bei nur 1 Bank ohne Bedeutung)</translation>
    </message>
    <message>
        <source>Start Automatic Calibration</source>
        <translation>Automatische Kalibrierung starten</translation>
    </message>
    <message>
        <source>Lower Edges</source>
        <translation>Untere Kanten</translation>
    </message>
    <message>
        <source>Upper Edges</source>
        <translation>Obere Kanten</translation>
    </message>
    <message>
        <source>ADC Volt</source>
        <translation>ADC Volt</translation>
    </message>
</context>
<context>
    <name>tarl::GenericGui</name>
    <message>
        <source>Tarn Generic GUI</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
