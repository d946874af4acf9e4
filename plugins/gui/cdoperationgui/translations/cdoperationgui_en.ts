<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>GenericWidget</name>
    <message>
        <source>tarn-CD-operation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarn CD Operation Overview Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CD Control Quality:</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CD Control Operation:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CD operation mode:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remote</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Local</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CD control average:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transport delay [s]:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remaining delay [s]:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CD control counter:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanner position:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dry/Basis Weight:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Machine Parameters:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Machine Grade Code:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reel speed [m/min]:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pressure Diff. [kPa]:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dilution Flow Ratio [%]:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CD Control Communication:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actuator Link OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanner Link OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paper On Reel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actuator Zones</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mapped Error Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zone Setpoints &amp; Feedbacks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation Profiles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarn CD Operation Main Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DELTA[s]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mapped profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mapped Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>target</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>zone #</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>target profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>operation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Target profile selection:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy mapped to target:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sample target profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zero selected target profile:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>clear target profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>stat.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mapped target</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Target Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>setpoint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>setpoint positions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>feedback</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>feedback positions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto;Remote;Manual;Local</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mode Set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>actuator profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zone Setpoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Target Profiles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarn CD Operation Target Profile Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>filtered profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanner Databoxes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filtered Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dbx #</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>statistics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>High Res. Profiles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarn CD Operation High Res. Profiles Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>scanner profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unfiltered Scanner Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>error profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CD Control Error Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actuator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarn CD Actuator Positions Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>setpoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>stored setpoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actuator setpoints selection:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save setpoints to stored:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>save actuator setpoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load setpoints from stored:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>load actuator setpoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Global CD operation mode:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stored Setpoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mode / Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarn CD Control Zone Mode And Status Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zone Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zone In Local</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK;ZONE IN LOCAL;ZONE FAILED;POSITIONING ERROR;SPARE ERROR;UPPER ACTUATOR LIMIT;LOWER ACTUATOR LIMIT;UPPER CONTROL LIMIT;LOWER CONTROL LIMIT;UPPER BENDING LIMIT;LOWER BENDING LIMIT;ZONE OPEN CIRCUIT;ZONE SHORT CIRCUIT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zone Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarn CD Control Alarm Messages Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actual Alarms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date &amp; Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date &amp; Time                  Type     Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color Maps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarn CD Control Color Maps Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanner Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>spline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>contour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>auto-scale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Databoxes (same orientation as scanner)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scans (newest scan at bottom)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dry Weight (unfiltered profile from scanner)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mapped Profile + Actuator Feedbacks</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarn CD Control Statistics Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanner Profile Statistics (updated every scan)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(Manual) Reel Turnup Signal</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarn CD Control Adaption Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CD Model / Sensor Delta</source>
        <translation type="unfinished"></translation>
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
