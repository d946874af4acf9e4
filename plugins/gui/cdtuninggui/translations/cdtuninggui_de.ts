<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>GenericWidget</name>
    <message>
        <source>tarn-CD-tuning</source>
        <translation>tarn-CD-Einstellung</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Tarn CD Control Tuning - General Settings</source>
        <translation>Tarn CD-Regelung Einstellung - Allgemeine Einstellungen</translation>
    </message>
    <message>
        <source>&amp;Current general model:</source>
        <translation>&amp;Aktuelles allgemeines Modell:</translation>
    </message>
    <message>
        <source>Machine web &amp;length [m,EU]:</source>
        <translation>&amp;Bahnlänge der Maschine [m,EU]:</translation>
    </message>
    <message>
        <source>Machine reel &amp;speed [m/min]:</source>
        <translation>Roller&amp;geschwindigkeit [m/min]:</translation>
    </message>
    <message>
        <source>Current &amp;grade code</source>
        <translation>Aktueller &amp;Sortencode</translation>
    </message>
    <message>
        <source>Number of grade entries:</source>
        <translation>Anzahl der Sorteneinträge:</translation>
    </message>
    <message>
        <source>CD actuator &amp;type:</source>
        <translation>CD-Stellglied&amp;typ:</translation>
    </message>
    <message>
        <source>moisture steam box</source>
        <translation>Feuchte Dampfblaskasten</translation>
    </message>
    <message>
        <source>moisture water spray</source>
        <translation>Feuchte Wassersprühung</translation>
    </message>
    <message>
        <source>moisture electrical IR</source>
        <translation>Feuchte elektrisches IR</translation>
    </message>
    <message>
        <source>moisture gas heating</source>
        <translation>Feuchte Gasheizung</translation>
    </message>
    <message>
        <source>weight slice lip head box</source>
        <translation>Gewicht Blendenstoffauflauf</translation>
    </message>
    <message>
        <source>weight dilution head box</source>
        <translation>Gewicht Verdünnungsstoffauflauf</translation>
    </message>
    <message>
        <source>caliper induction heating</source>
        <translation>Dicke Induktionsheizung</translation>
    </message>
    <message>
        <source>caliper air blow box</source>
        <translation>Dicke Luftblaskasten</translation>
    </message>
    <message>
        <source>CD control &amp;mode:</source>
        <translation>CD-Regel&amp;modus:</translation>
    </message>
    <message>
        <source>static CD control</source>
        <translation>statische CD-Regelung</translation>
    </message>
    <message>
        <source>integrating CD control</source>
        <translation>integrierende CD-Regelung</translation>
    </message>
    <message>
        <source>dynamic CD control</source>
        <translation>dynamische CD-Regelung</translation>
    </message>
    <message>
        <source>Number of actuator zones:</source>
        <translation>Anzahl der Stellgliedzonen:</translation>
    </message>
    <message>
        <source>Number of QCS databoxes:</source>
        <translation>Anzahl der QCS-Datenboxen:</translation>
    </message>
    <message>
        <source>Machine transport delay [s]:</source>
        <translation>Transportverzögerung der Maschine [s]:</translation>
    </message>
    <message>
        <source>CD control counter:</source>
        <translation>Zähler der CD-Regelung:</translation>
    </message>
    <message>
        <source>CD control adaptive gain:</source>
        <translation>Adaptive Verstärkung der CD-Regelung:</translation>
    </message>
    <message>
        <source>Current grade &amp;index:</source>
        <translation>Aktueller Sorten&amp;index:</translation>
    </message>
    <message>
        <source>Actuator link heart beat:</source>
        <translation>Lebenszeichen der Stellgliedverbindung:</translation>
    </message>
    <message>
        <source>Scanner / QCS link heart beat:</source>
        <translation>Lebenszeichen der Scanner-/QCS-Verbindung:</translation>
    </message>
    <message>
        <source>Actuator breaker &amp;tripped</source>
        <translation>Stellgliedschalter a&amp;usgelöst</translation>
    </message>
    <message>
        <source>Actuator beam &amp;retracted</source>
        <translation>Stellgliedbalken zu&amp;rückgezogen</translation>
    </message>
    <message>
        <source>Response</source>
        <translation>Antwort</translation>
    </message>
    <message>
        <source>Tarn CD Control Tuning - Response Settings</source>
        <translation>Tarn CD-Regelung Einstellung - Antworteinstellungen</translation>
    </message>
    <message>
        <source>&amp;Current response model:</source>
        <translation>&amp;Aktuelles Antwortmodell:</translation>
    </message>
    <message>
        <source>Actuator relative &amp;gain:</source>
        <translation>Relative &amp;Verstärkung des Stellglieds:</translation>
    </message>
    <message>
        <source>Actuator response &amp;width:</source>
        <translation>Antwort&amp;breite des Stellglieds:</translation>
    </message>
    <message>
        <source>Physical &amp;actuator width:</source>
        <translation>Physikalische &amp;Stellgliedbreite:</translation>
    </message>
    <message>
        <source>Physical &amp;databox width:</source>
        <translation>Physikalische &amp;Datenboxbreite:</translation>
    </message>
    <message>
        <source>Width of &amp;edge actuator(s) [%]:</source>
        <translation>Breite der &amp;Randstellglieder [%]:</translation>
    </message>
    <message>
        <source>&amp;Number of edge actuators per side:</source>
        <translation>A&amp;nzahl der Randstellglieder je Seite:</translation>
    </message>
    <message>
        <source>Mapping</source>
        <translation>Zuordnung</translation>
    </message>
    <message>
        <source>Tarn CD Control Tuning - Mapping Settings</source>
        <translation>Tarn CD-Regelung Einstellung - Zuordnungseinstellungen</translation>
    </message>
    <message>
        <source>&amp;Current mapping model:</source>
        <translation>&amp;Aktuelles Zuordnungsmodell:</translation>
    </message>
    <message>
        <source>Calculate CD control &amp;mapping</source>
        <translation>&amp;Zuordnung der CD-Regelung berechnen</translation>
    </message>
    <message>
        <source>Bump test:</source>
        <translation>Sprungtest:</translation>
    </message>
    <message>
        <source>Zone #</source>
        <translation>Zone #</translation>
    </message>
    <message>
        <source>Databox #</source>
        <translation>Datenbox #</translation>
    </message>
    <message>
        <source>Shrinkage settings:</source>
        <translation>Schrumpfeinstellungen:</translation>
    </message>
    <message>
        <source>&amp;Low side:</source>
        <translation>&amp;Untere Seite:</translation>
    </message>
    <message>
        <source>Shrinkage &amp;order:</source>
        <translation>Schrumpf&amp;ordnung:</translation>
    </message>
    <message>
        <source>&amp;High side:</source>
        <translation>O&amp;bere Seite:</translation>
    </message>
    <message>
        <source>Shrinkage &amp;edges:</source>
        <translation>Schrumpf an den &amp;Rändern:</translation>
    </message>
    <message>
        <source>Center databox</source>
        <translation>Mittlere Datenbox</translation>
    </message>
    <message>
        <source>Grades</source>
        <translation>Sorten</translation>
    </message>
    <message>
        <source>Tarn CD Control Tuning - Grade Settings</source>
        <translation>Tarn CD-Regelung Einstellung - Sorteneinstellungen</translation>
    </message>
    <message>
        <source>Current grade c&amp;ode:</source>
        <translation>Aktueller Sorten&amp;code:</translation>
    </message>
    <message>
        <source>&amp;Current grade index</source>
        <translation>A&amp;ktueller Sortenindex</translation>
    </message>
    <message>
        <source>Size of grade / model tables:</source>
        <translation>Größe der Sorten-/Modelltabellen:</translation>
    </message>
    <message>
        <source>&amp;General model</source>
        <translation>&amp;Allgemeines Modell</translation>
    </message>
    <message>
        <source>&amp;Response model</source>
        <translation>A&amp;ntwortmodell</translation>
    </message>
    <message>
        <source>&amp;Mapping model</source>
        <translation>&amp;Zuordnungsmodell</translation>
    </message>
    <message>
        <source>Grade code + models tables</source>
        <translation>Sortencode + Modelltabellen</translation>
    </message>
    <message>
        <source>Grade #0</source>
        <translation>Sorte #0</translation>
    </message>
    <message>
        <source>Grade code</source>
        <translation>Sortencode</translation>
    </message>
    <message>
        <source>General model</source>
        <translation>Allgemeines Modell</translation>
    </message>
    <message>
        <source>Response model</source>
        <translation>Antwortmodell</translation>
    </message>
    <message>
        <source>Mapping model</source>
        <translation>Zuordnungsmodell</translation>
    </message>
    <message>
        <source>General model  table</source>
        <translation>Tabelle allgemeine Modelle</translation>
    </message>
    <message>
        <source>Model #0</source>
        <translation>Modell #0</translation>
    </message>
    <message>
        <source>Machine web length [m,EU]</source>
        <translation>Bahnlänge der Maschine [m,EU]</translation>
    </message>
    <message>
        <source>Machine reel speed [m/min]</source>
        <translation>Rollergeschwindigkeit [m/min]</translation>
    </message>
    <message>
        <source>Response model  table</source>
        <translation>Tabelle Antwortmodelle</translation>
    </message>
    <message>
        <source>Actuator relative gain</source>
        <translation>Relative Verstärkung</translation>
    </message>
    <message>
        <source>Actuator gain reference</source>
        <translation>Verstärkungsreferenz</translation>
    </message>
    <message>
        <source>Actuator response width</source>
        <translation>Antwortbreite</translation>
    </message>
    <message>
        <source>Mapping model  table</source>
        <translation>Tabelle Zuordnungsmodelle</translation>
    </message>
    <message>
        <source>Low zone</source>
        <translation>Untere Zone</translation>
    </message>
    <message>
        <source>Low databox</source>
        <translation>Untere Datenbox</translation>
    </message>
    <message>
        <source>High zone</source>
        <translation>Obere Zone</translation>
    </message>
    <message>
        <source>High databox</source>
        <translation>Obere Datenbox</translation>
    </message>
    <message>
        <source>Shrinkage order</source>
        <translation>Schrumpfordnung</translation>
    </message>
    <message>
        <source>Shrinkage edges</source>
        <translation>Schrumpf an den Rändern</translation>
    </message>
    <message>
        <source>Scanner</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarn CD Control Tuning - Scanner Settings</source>
        <translation>Tarn CD-Regelung Einstellung - Scannereinstellungen</translation>
    </message>
    <message>
        <source>Scanner profile sheet break &amp;timeout [s]</source>
        <translation>&amp;Zeitlimit Bahnabriss des Scannerprofils [s]</translation>
    </message>
    <message>
        <source>Scanner profile &amp;maximum average [EU]</source>
        <translation>&amp;Maximaler Mittelwert des Scannerprofils [EU]</translation>
    </message>
    <message>
        <source>Scanner profile minimum &amp;average [EU]</source>
        <translation>M&amp;inimaler Mittelwert des Scannerprofils [EU]</translation>
    </message>
    <message>
        <source>Scanner profile maximum 2-&amp;sigma [%]</source>
        <translation>Maximales 2-&amp;Sigma des Scannerprofils [%]</translation>
    </message>
    <message>
        <source>Scanner profile minimum &amp;width [%]</source>
        <translation>Minimale &amp;Breite des Scannerprofils [%]</translation>
    </message>
    <message>
        <source>Scanner profile &amp;edge limit [EU]</source>
        <translation>&amp;Randgrenze des Scannerprofils [EU]</translation>
    </message>
    <message>
        <source>&amp;Dry Weight / Basis Weight mixing [%]</source>
        <translation>Mischung &amp;Trocken-/Flächengewicht [%]</translation>
    </message>
    <message>
        <source>Scanner profile &amp;reversed</source>
        <translation>Scannerprofil &amp;umgekehrt</translation>
    </message>
    <message>
        <source>Scanner / QCS link heart beat</source>
        <translation>Lebenszeichen der Scanner-/QCS-Verbindung</translation>
    </message>
    <message>
        <source>Profiles calculation mode</source>
        <translation>Berechnungsart der Profile</translation>
    </message>
    <message>
        <source>Plain profiles mode</source>
        <translation>Einfache Profile</translation>
    </message>
    <message>
        <source>Moisture profiles mode</source>
        <translation>Feuchteprofile</translation>
    </message>
    <message>
        <source>Scanner profile from QCS - unfiltered raw data</source>
        <translation>Scannerprofil vom QCS - ungefilterte Rohdaten</translation>
    </message>
    <message>
        <source>Simulation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarn CD Control Tuning - Simulation Settings</source>
        <translation>Tarn CD-Regelung Einstellung - Simulationseinstellungen</translation>
    </message>
    <message>
        <source>&amp;Average value of profile for simulation:</source>
        <translation>&amp;Mittelwert des Profils für die Simulation:</translation>
    </message>
    <message>
        <source>&amp;Zeroed simulation edge databoxes:</source>
        <translation>&amp;Genullte Randdatenboxen der Simulation:</translation>
    </message>
    <message>
        <source>Random &amp;noise for simulation:</source>
        <translation>Zufälliges &amp;Rauschen der Simulation:</translation>
    </message>
    <message>
        <source>Random &amp;walk for simulation:</source>
        <translation>Zufalls&amp;bewegung der Simulation:</translation>
    </message>
    <message>
        <source>Random zone &amp;bump [%,EU]:</source>
        <translation>Zufälliger Zonen&amp;sprung [%,EU]:</translation>
    </message>
    <message>
        <source>Simulation scan &amp;time [s.*] (0 disables):</source>
        <translation>Scan&amp;zeit der Simulation [s.*] (0 schaltet ab):</translation>
    </message>
    <message>
        <source>Simultion lower side databox offset</source>
        <translation>Datenboxversatz der Simulation unten</translation>
    </message>
    <message>
        <source>Simultion upper side databox offset</source>
        <translation>Datenboxversatz der Simulation oben</translation>
    </message>
    <message>
        <source>CD control simulation:</source>
        <translation>Simulation der CD-Regelung:</translation>
    </message>
    <message>
        <source>&amp;Initialize Simulation</source>
        <translation>Simulation &amp;initialisieren</translation>
    </message>
    <message>
        <source>Simulation Profile</source>
        <translation>Simulationsprofil</translation>
    </message>
    <message>
        <source>Actuator</source>
        <translation>Stellglied</translation>
    </message>
    <message>
        <source>Tarn CD Control Tuning - Actuator Settings</source>
        <translation>Tarn CD-Regelung Einstellung - Stellgliedeinstellungen</translation>
    </message>
    <message>
        <source>Actuator &amp;maximum position</source>
        <translation>&amp;Maximale Stellgliedposition</translation>
    </message>
    <message>
        <source>CD control ma&amp;ximum position</source>
        <translation>Ma&amp;ximale Position der CD-Regelung</translation>
    </message>
    <message>
        <source>CD control a&amp;verage position</source>
        <translation>Mittlere &amp;Position der CD-Regelung</translation>
    </message>
    <message>
        <source>CD control m&amp;inimum position</source>
        <translation>M&amp;inimale Position der CD-Regelung</translation>
    </message>
    <message>
        <source>Actuator mi&amp;nimum position</source>
        <translation>Mi&amp;nimale Stellgliedposition</translation>
    </message>
    <message>
        <source>Actuator positioning &amp;deadband</source>
        <translation>&amp;Totband der Positionierung</translation>
    </message>
    <message>
        <source>Actuator &amp;offsheet zones mode</source>
        <translation>Betriebsart der Zonen &amp;außerhalb der Bahn</translation>
    </message>
    <message>
        <source>move to minimum position</source>
        <translation>auf Minimalposition fahren</translation>
    </message>
    <message>
        <source>no positioning movement</source>
        <translation>keine Positionierbewegung</translation>
    </message>
    <message>
        <source>exactly to last neighbor</source>
        <translation>genau auf letzten Nachbarn</translation>
    </message>
    <message>
        <source>parallel to last neighbor</source>
        <translation>parallel zum letzten Nachbarn</translation>
    </message>
    <message>
        <source>unmodified control delta</source>
        <translation>unverändertes Regeldelta</translation>
    </message>
    <message>
        <source>Actuator link heart beat</source>
        <translation>Lebenszeichen der Stellgliedverbindung</translation>
    </message>
    <message>
        <source>Actuator steps f&amp;ull range (0 disables)</source>
        <translation>Schritte für den &amp;vollen Bereich (0 schaltet ab)</translation>
    </message>
    <message>
        <source>Actuator maximum diff&amp;erence (0 disabl.)</source>
        <translation>Maximale &amp;Differenz (0 schaltet ab)</translation>
    </message>
    <message>
        <source>Actuator maximum &amp;bending (0 disables)</source>
        <translation>Maximale &amp;Biegung (0 schaltet ab)</translation>
    </message>
    <message>
        <source>Actuator maximum &amp;stepping (0 disables)</source>
        <translation>Maximaler &amp;Schritt (0 schaltet ab)</translation>
    </message>
    <message>
        <source>Actuator system &amp;time constant [s]</source>
        <translation>&amp;Zeitkonstante des Stellgliedsystems [s]</translation>
    </message>
    <message>
        <source>Actuator system c&amp;ycle time (0 disables)</source>
        <translation>Z&amp;ykluszeit des Stellgliedsystems (0 schaltet ab)</translation>
    </message>
    <message>
        <source>Setpoints</source>
        <translation>Sollwerte</translation>
    </message>
    <message>
        <source>Real setpoints</source>
        <translation>Reale Sollwerte</translation>
    </message>
    <message>
        <source>Real feedbacks</source>
        <translation>Reale Rückmeldungen</translation>
    </message>
    <message>
        <source>Feedbacks</source>
        <translation>Rückmeldungen</translation>
    </message>
    <message>
        <source>Optimization</source>
        <translation>Optimierung</translation>
    </message>
    <message>
        <source>Tarn CD Control Tuning - Optimization Settings</source>
        <translation>Tarn CD-Regelung Einstellung - Optimierungseinstellungen</translation>
    </message>
    <message>
        <source>CD control optimization &amp;mode</source>
        <translation>Optimierungs&amp;modus der CD-Regelung</translation>
    </message>
    <message>
        <source>No optimization mode</source>
        <translation>Keine Optimierung</translation>
    </message>
    <message>
        <source>Average optimization</source>
        <translation>Mittelwertoptimierung</translation>
    </message>
    <message>
        <source>Minimum optimization</source>
        <translation>Minimumoptimierung</translation>
    </message>
    <message>
        <source>Maximum optimization</source>
        <translation>Maximumoptimierung</translation>
    </message>
    <message>
        <source>CD &amp;control absolute-relative smoothing</source>
        <translation>Absolut-relative &amp;Glättung der CD-Regelung</translation>
    </message>
    <message>
        <source>CD control actuator &amp;smoothing factor</source>
        <translation>Glättungsfaktor der &amp;Stellglieder</translation>
    </message>
    <message>
        <source>CD control frequency splitting &amp;factor</source>
        <translation>&amp;Faktor der Frequenzaufteilung</translation>
    </message>
    <message>
        <source>Profile filter &amp;parameter (&lt; 1 exp. filter)</source>
        <translation>&amp;Parameter des Profilfilters (&lt; 1 Exp.-Filter)</translation>
    </message>
    <message>
        <source>Filter adaption parameter (0 disables)</source>
        <translation>Adaptionsparameter des Filters (0 schaltet ab)</translation>
    </message>
    <message>
        <source>Filter &amp;depth switching 2-sigma limit</source>
        <translation>2-Sigma-Grenze der Filter&amp;tiefenumschaltung</translation>
    </message>
    <message>
        <source>Optimization Frequencies</source>
        <translation>Optimierungsfrequenzen</translation>
    </message>
    <message>
        <source>Adaption</source>
        <translation>Adaption</translation>
    </message>
    <message>
        <source>Tarn CD Control Tuning - Adaption Display</source>
        <translation>Tarn CD-Regelung Einstellung - Adaptionsanzeige</translation>
    </message>
    <message>
        <source>Remaining delay [s]:</source>
        <translation>Restverzögerung [s]:</translation>
    </message>
    <message>
        <source>&amp;Enable automatic adaption</source>
        <translation>Automatische Adaption &amp;einschalten</translation>
    </message>
    <message>
        <source>Model / Sensor Delta</source>
        <translation>Modell-/Sensordelta</translation>
    </message>
    <message>
        <source>Sensor delta filtering:</source>
        <translation>Filterung des Sensordeltas:</translation>
    </message>
    <message>
        <source>auto-scale</source>
        <translation>autom. Skala</translation>
    </message>
    <message>
        <source>QCS Databoxes</source>
        <translation>QCS-Datenboxen</translation>
    </message>
    <message>
        <source>CD Model / Sensor Delta</source>
        <translation>CD Modell-/Sensordelta</translation>
    </message>
    <message>
        <source>Model / Sensor Delta Filtered</source>
        <translation>Modell-/Sensordelta gefiltert</translation>
    </message>
    <message>
        <source>Correlation filtering:</source>
        <translation>Filterung der Korrelation:</translation>
    </message>
    <message>
        <source>Correlation weighting limit:</source>
        <translation>Gewichtungsgrenze der Korrelation:</translation>
    </message>
    <message>
        <source>CD Model / Sensor Delta Filtered</source>
        <translation>CD Modell-/Sensordelta gefiltert</translation>
    </message>
    <message>
        <source>Model / Sensor Correlation</source>
        <translation>Modell-/Sensorkorrelation</translation>
    </message>
    <message>
        <source>Correlation mode:</source>
        <translation>Korrelationsmodus:</translation>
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
        <source>Correlation Numerical Trends</source>
        <translation>Numerische Trends der Korrelation</translation>
    </message>
    <message>
        <source>Coefficient minimum:</source>
        <translation>Minimaler Koeffizient:</translation>
    </message>
    <message>
        <source>Databox range:</source>
        <translation>Datenboxbereich:</translation>
    </message>
    <message>
        <source>Averaging depth:</source>
        <translation>Mittelungstiefe:</translation>
    </message>
    <message>
        <source>Clear trends</source>
        <translation>Trends löschen</translation>
    </message>
    <message>
        <source>#</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time stamp</source>
        <translation>Zeitstempel</translation>
    </message>
    <message>
        <source>Coefficient</source>
        <translation>Koeffizient</translation>
    </message>
    <message>
        <source>Lower raw dbx</source>
        <translation>Untere Roh-Dbx</translation>
    </message>
    <message>
        <source>Lower databox</source>
        <translation>Untere Datenbox</translation>
    </message>
    <message>
        <source>Upper raw dbx</source>
        <translation>Obere Roh-Dbx</translation>
    </message>
    <message>
        <source>Upper databox</source>
        <translation>Obere Datenbox</translation>
    </message>
    <message>
        <source>Bending</source>
        <translation>Biegung</translation>
    </message>
    <message>
        <source>Tarn CD Control Tuning - Bending Display</source>
        <translation>Tarn CD-Regelung Einstellung - Biegungsanzeige</translation>
    </message>
    <message>
        <source>Actuator Zone (x10)</source>
        <translation>Stellgliedzone (x10)</translation>
    </message>
    <message>
        <source>Slice Lip Geometry</source>
        <translation>Geometrie der Blende</translation>
    </message>
    <message>
        <source>Actuator Zone</source>
        <translation>Stellgliedzone</translation>
    </message>
    <message>
        <source>Slice Lip Bending</source>
        <translation>Biegung der Blende</translation>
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
