<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>FrontEndWidget</name>
    <message>
        <source>tarn-frontend</source>
        <translation>tarn-Frontend</translation>
    </message>
    <message>
        <source>Subscribe pattern:   Matching count: %1</source>
        <translation>Abonnementmuster:   Anzahl Treffer: %1</translation>
    </message>
    <message>
        <source>Publication list:</source>
        <translation>Publikationsliste:</translation>
    </message>
    <message>
        <source>Subscription:</source>
        <translation>Abonnement:</translation>
    </message>
    <message>
        <source>&amp;Close
Subcription</source>
        <translation>Abonnement
&amp;beenden</translation>
    </message>
    <message>
        <source>&amp;Profile</source>
        <translation>&amp;Profil</translation>
    </message>
    <message>
        <source>&amp;Table</source>
        <translation>&amp;Tabelle</translation>
    </message>
    <message>
        <source>Remote Publication list:</source>
        <translation>Entfernte Publikationen:</translation>
    </message>
    <message>
        <source>Remote Publication selected:</source>
        <translation>Gewählte entfernte Publikation:</translation>
    </message>
    <message>
        <source>Properties:</source>
        <translation>Eigenschaften:</translation>
    </message>
    <message>
        <source>Plugin Id:</source>
        <translation>Plugin-Id:</translation>
    </message>
    <message>
        <source>Entry Id:</source>
        <translation>Eintrags-Id:</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Typ:</translation>
    </message>
    <message>
        <source>Columns:</source>
        <translation>Spalten:</translation>
    </message>
    <message>
        <source>Rows:</source>
        <translation>Zeilen:</translation>
    </message>
    <message>
        <source>Global:</source>
        <translation>Global:</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Beschreibung:</translation>
    </message>
    <message>
        <source>Update source:</source>
        <translation>Quelle der Aktualisierung:</translation>
    </message>
</context>
<context>
    <name>tarl::FrontEnd</name>
    <message>
        <source>General FrontEnd</source>
        <translation>Allgemeines Frontend</translation>
    </message>
</context>
<context>
    <name>tarl::FrontEndWidget</name>
    <message>
        <source>global</source>
        <translation>global</translation>
    </message>
    <message>
        <source>local</source>
        <translation>lokal</translation>
    </message>
    <message>
        <source>gone...</source>
        <translation>weg...</translation>
    </message>
</context>
</TS>
