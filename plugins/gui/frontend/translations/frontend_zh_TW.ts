<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>FrontEndWidget</name>
    <message>
        <source>tarn-frontend</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subscribe pattern:   Matching count: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Publication list:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subscription:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close
Subcription</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remote Publication list:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remote Publication selected:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Properties:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plugin Id:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Entry Id:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Columns:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rows:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Global:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update source:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarl::FrontEnd</name>
    <message>
        <source>General FrontEnd</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarl::FrontEndWidget</name>
    <message>
        <source>global</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>local</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>gone...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
