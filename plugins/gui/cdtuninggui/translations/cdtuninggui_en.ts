<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>GenericWidget</name>
    <message>
        <source>tarn-CD-tuning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarn CD Control Tuning - General Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Current general model:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Machine web &amp;length [m,EU]:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Machine reel &amp;speed [m/min]:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current &amp;grade code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of grade entries:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CD actuator &amp;type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>moisture steam box</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>moisture water spray</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>moisture electrical IR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>moisture gas heating</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>weight slice lip head box</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>weight dilution head box</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>caliper induction heating</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>caliper air blow box</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CD control &amp;mode:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>static CD control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>integrating CD control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dynamic CD control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of actuator zones:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of QCS databoxes:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Machine transport delay [s]:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CD control counter:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CD control adaptive gain:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current grade &amp;index:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actuator link heart beat:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanner / QCS link heart beat:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actuator breaker &amp;tripped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actuator beam &amp;retracted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Response</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarn CD Control Tuning - Response Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Current response model:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actuator relative &amp;gain:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actuator response &amp;width:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Physical &amp;actuator width:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Physical &amp;databox width:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Width of &amp;edge actuator(s) [%]:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Number of edge actuators per side:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mapping</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarn CD Control Tuning - Mapping Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Current mapping model:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calculate CD control &amp;mapping</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bump test:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zone #</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Databox #</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shrinkage settings:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Low side:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shrinkage &amp;order:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;High side:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shrinkage &amp;edges:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Center databox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grades</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarn CD Control Tuning - Grade Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current grade c&amp;ode:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Current grade index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size of grade / model tables:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;General model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Response model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Mapping model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grade code + models tables</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grade #0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grade code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Response model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mapping model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General model  table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model #0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Machine web length [m,EU]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Machine reel speed [m/min]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Response model  table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actuator relative gain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actuator gain reference</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actuator response width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mapping model  table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low zone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low databox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>High zone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>High databox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shrinkage order</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shrinkage edges</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanner</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarn CD Control Tuning - Scanner Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanner profile sheet break &amp;timeout [s]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanner profile &amp;maximum average [EU]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanner profile minimum &amp;average [EU]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanner profile maximum 2-&amp;sigma [%]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanner profile minimum &amp;width [%]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanner profile &amp;edge limit [EU]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Dry Weight / Basis Weight mixing [%]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanner profile &amp;reversed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanner / QCS link heart beat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profiles calculation mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plain profiles mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moisture profiles mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanner profile from QCS - unfiltered raw data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Simulation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarn CD Control Tuning - Simulation Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Average value of profile for simulation:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Zeroed simulation edge databoxes:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Random &amp;noise for simulation:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Random &amp;walk for simulation:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Random zone &amp;bump [%,EU]:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Simulation scan &amp;time [s.*] (0 disables):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Simultion lower side databox offset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Simultion upper side databox offset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CD control simulation:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Initialize Simulation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Simulation Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actuator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarn CD Control Tuning - Actuator Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actuator &amp;maximum position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CD control ma&amp;ximum position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CD control a&amp;verage position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CD control m&amp;inimum position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actuator mi&amp;nimum position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actuator positioning &amp;deadband</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actuator &amp;offsheet zones mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>move to minimum position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no positioning movement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>exactly to last neighbor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>parallel to last neighbor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unmodified control delta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actuator link heart beat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actuator steps f&amp;ull range (0 disables)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actuator maximum diff&amp;erence (0 disabl.)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actuator maximum &amp;bending (0 disables)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actuator maximum &amp;stepping (0 disables)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actuator system &amp;time constant [s]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actuator system c&amp;ycle time (0 disables)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setpoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Real setpoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Real feedbacks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feedbacks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Optimization</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarn CD Control Tuning - Optimization Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CD control optimization &amp;mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No optimization mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Average optimization</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimum optimization</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximum optimization</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CD &amp;control absolute-relative smoothing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CD control actuator &amp;smoothing factor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CD control frequency splitting &amp;factor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile filter &amp;parameter (&lt; 1 exp. filter)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter adaption parameter (0 disables)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter &amp;depth switching 2-sigma limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Optimization Frequencies</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adaption</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarn CD Control Tuning - Adaption Display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remaining delay [s]:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Enable automatic adaption</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model / Sensor Delta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sensor delta filtering:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>auto-scale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QCS Databoxes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CD Model / Sensor Delta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model / Sensor Delta Filtered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Correlation filtering:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Correlation weighting limit:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CD Model / Sensor Delta Filtered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model / Sensor Correlation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Correlation mode:</source>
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
        <source>Correlation Numerical Trends</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Coefficient minimum:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Databox range:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Averaging depth:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear trends</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>#</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time stamp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Coefficient</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lower raw dbx</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lower databox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upper raw dbx</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upper databox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bending</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarn CD Control Tuning - Bending Display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actuator Zone (x10)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slice Lip Geometry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actuator Zone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slice Lip Bending</source>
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
