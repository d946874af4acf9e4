<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>ScannerSimWidget</name>
    <message>
        <source>Scanner Info + Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tac Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current DBX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Direction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> ----&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> &lt;----</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;OffSheet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Std&amp;z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sam&amp;ple</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanner Display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drive Vane Switch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Distant Vane Switch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drive Crash Switch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Distant Crash Switch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sensor General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Basis Weight</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BWT Now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BW Shutter Target</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BW Shutter Actual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moisture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moisture Now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanner Auxiliary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Raw Encoder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Corrected Encoder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;MainPower Switch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanner State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Major Target</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Major</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Real Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DirectionA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stdz Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OffSheet Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Distance B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Distance A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number Of Databoxes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tac Res Factor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stdz Interval</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stdz Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bkgnd Cnt Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crawl Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>High Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Distance Preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crawl Space Dedband</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crawl Space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn Around Limit Drive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn Around Limit Distant</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sample Duration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reverse Databox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Air Scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Basis Wt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sample Ratio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dry Sample Ration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sample Water Weight</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IR Moisture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OverrIde Hardware</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drive Power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Direction  To Drive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Single Point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Overriding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mean</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2 Sigma</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Profiles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>auto-scale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The histogram widget displays current a histogram of given data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>P&amp;artial</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Maps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ADC&amp;1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ADC&amp;2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ADC&amp;3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ADC&amp;4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;ADC Ratios</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ADC Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Enable Voltage Calculations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ADC 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ADC 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ADC 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ADC 4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Databox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sample Voltage Mean</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Voltages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grade Template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grade File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load Grade File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Grade File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Grade Change</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>R</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>K</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slope</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intercept</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanner Simulator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S.No #</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarl::ScannerSim</name>
    <message>
        <source>General ScannerSim</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarl::ScannerSimulatorDlg</name>
    <message>
        <source>Open Template File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GdrTemplate (*.templ *.tmpl *.txt)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Grade File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gdr  (*.gdr *.grade )</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SaveAs Grade File</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
