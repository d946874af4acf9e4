<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="en">
<context>
    <name>MainTarnWindow</name>
    <message>
        <location filename="../maintarnwindow.ui" line="8" />
        <source>tarn</source>
        <translation>tarn</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="11" />
        <source>Loaded Plugins</source>
        <translation>Loaded Plugins</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="14" />
        <source>Load a plugin</source>
        <translation>Load a plugin</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="14" />
        <source>Load a plugin lib</source>
        <translation>Load a plugin lib</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="14" />
        <source>Loads Plugin Selection</source>
        <translation>Loads Plugin Selection</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="14" />
        <source>&amp;Load</source>
        <translation>&amp;Load</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="15" />
        <source>Unload the selected plugin</source>
        <translation>Unload the selected plugin</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="15" />
        <source>Unload a plugin</source>
        <translation>Unload a plugin</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="15" />
        <source>&amp;Unload</source>
        <translation>&amp;Unload</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="16" />
        <source>Saves the selected plugin list</source>
        <translation>Saves the selected plugin list</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="16" />
        <source>Save a plugins</source>
        <translation>Save a plugins</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="16" />
        <source>&amp;Save</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="20" />
        <source>Steps back one page within the plugin help history</source>
        <translation>Steps back one page within the plugin help history</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="20" />
        <source>&lt;</source>
        <translation>&lt;</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="21" />
        <source>Steps forward one page within the plugin help history</source>
        <translation>Steps forward one page within the plugin help history</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="21" />
        <source>&gt;</source>
        <translation>&gt;</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="22" />
        <source>Loads the main Tarn  help page</source>
        <translation>Loads the main Tarn  help page</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="22" />
        <source>&amp;Tarn</source>
        <translation>&amp;Tarn</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="23" />
        <source>Stops loading the current plugin help page</source>
        <translation>Stops loading the current plugin help page</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="23" />
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="24" />
        <source>Reloads the current plugin help page</source>
        <translation>Reloads the current plugin help page</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="24" />
        <source>&amp;Reload</source>
        <translation>&amp;Reload</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="25" />
        <source>Prints the current plugin help page</source>
        <translation>Prints the current plugin help page</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="25" />
        <source>&amp;Print</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="29" />
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="30" />
        <source>List of all standard plugins</source>
        <translation>List of all standard plugins</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="32" />
        <source>Daemon</source>
        <translation>Daemon</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="33" />
        <source>List of all daemon plugins</source>
        <translation>List of all daemon plugins</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="38" />
        <source>Plugin Entries </source>
        <translation>Plugin Entries </translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="39" />
        <source>Plugin Base</source>
        <translation>Plugin Base</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="40" />
        <source>Tab 1</source>
        <translation>Tab 1</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="40" />
        <source>Tab 2</source>
        <translation>Tab 2</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="44" />
        <source>&amp;Files</source>
        <translation>&amp;Files</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="45" />
        <source>L&amp;anguage</source>
        <translation>L&amp;anguage</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="56" />
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="66" />
        <source>&amp;Load Plugin</source>
        <translation>&amp;Load Plugin</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="67" />
        <source>&amp;Unload Plugin</source>
        <translation>&amp;Unload Plugin</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="68" />
        <source>&amp;Save Plugin List</source>
        <translation>&amp;Save Plugin List</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="69" />
        <source>&amp;Properties</source>
        <translation>&amp;Properties</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="70" />
        <source>E&amp;xit</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="71" />
        <source>&amp;Tarn Help</source>
        <translation>&amp;Tarn Help</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="71" />
        <source>Tarn Help</source>
        <translation>Tarn Help</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="72" />
        <source>&amp;Print Help</source>
        <translation>&amp;Print Help</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="73" />
        <source>&amp;Language How-to</source>
        <translation>&amp;Language How-to</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="74" />
        <source>&amp;About Tarn</source>
        <translation>&amp;About Tarn</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="75" />
        <source>About &amp;QT</source>
        <translation>About &amp;QT</translation>
    </message>
</context>
<context>
    <name>PropertyDialog</name>
    <message>
        <location filename="../propertydialog.ui" line="6" />
        <source>No Ready Yet</source>
        <translation>No Ready Yet</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="8" />
        <source>Sqlite 3 Selection</source>
        <translation>Sqlite 3 Selection</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="8" />
        <source>Sqlite3</source>
        <translation>Sqlite3</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="9" />
        <source>Use DBase For Plugin SQL</source>
        <translation>Use DBase For Plugin SQL</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="9" />
        <source>DB2</source>
        <translation>DB2</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="10" />
        <source>Use IBASE</source>
        <translation>Use IBASE</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="10" />
        <source>IBASE</source>
        <translation>IBASE</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="11" />
        <source>Use MySQL</source>
        <translation>Use MySQL</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="11" />
        <source>MySql</source>
        <translation>MySql</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="12" />
        <source>Use OCI</source>
        <translation>Use OCI</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="12" />
        <source>OCI</source>
        <translation>OCI</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="13" />
        <source>Use ODBC</source>
        <translation>Use ODBC</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="13" />
        <source>ODBC</source>
        <translation>ODBC</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="14" />
        <source>Use PSQL</source>
        <translation>Use PSQL</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="14" />
        <source>PSQL</source>
        <translation>PSQL</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="15" />
        <source>Use TDS</source>
        <translation>Use TDS</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="15" />
        <source>TDS</source>
        <translation>TDS</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="17" />
        <source>&amp;Sqlite</source>
        <translation>&amp;Sqlite</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="18" />
        <source>Sqlite</source>
        <translation>Sqlite</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="19" />
        <source>If Selected, you can override where sqlite dbase directory</source>
        <translation>If Selected, you can override where sqlite dbase directory</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="19" />
        <source>&amp;Specify Database Location</source>
        <translation>&amp;Specify Database Location</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="20" />
        <source>New Location For SQLITE DBASE</source>
        <translation>New Location For SQLITE DBASE</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="21" />
        <source>Browse for a direct location,  directory must exist</source>
        <translation>Browse for a direct location,  directory must exist</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="21" />
        <source>&amp;Browse</source>
        <translation>&amp;Browse</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="23" />
        <source>&amp;Other</source>
        <translation>&amp;Other</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="24" />
        <source>General Other Than SQLITE3</source>
        <translation>General Other Than SQLITE3</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="25" />
        <source>User</source>
        <translation>User</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="26" />
        <source>User for the database</source>
        <translation>User for the database</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="27" />
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="28" />
        <source>Service Port</source>
        <translation>Service Port</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="29" />
        <source>Host</source>
        <translation>Host</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="30" />
        <source>IP Address or Hostname where database can be accessed</source>
        <translation>IP Address or Hostname where database can be accessed</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="31" />
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="32" />
        <source>Password to get into database</source>
        <translation>Password to get into database</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="33" />
        <source>Database</source>
        <translation>Database</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="37" />
        <source>Forget the entire deal, continue on as before</source>
        <translation>Forget the entire deal, continue on as before</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="37" />
        <source>&amp;Cancel</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="38" />
        <source>Accept Changes</source>
        <translation>Accept Changes</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="38" />
        <source>&amp;Ok</source>
        <translation>&amp;Ok</translation>
    </message>
</context>
<context>
    <name>TarnProperties</name>
    <message>
        <location filename="../tarnproperties.cpp" line="153" />
        <source>Directory</source>
        <translation>Directory</translation>
    </message>
    <message>
        <location filename="../tarnproperties.cpp" line="202" />
        <source>Properties</source>
        <translation>Properties</translation>
    </message>
</context>
<context>
    <name>tarl::TarnMainWindow</name>
    <message>
        <location filename="../tarnmainwindow.cpp" line="101" />
        <location filename="../tarnmainwindow_help.cpp" line="216" />
        <source>OPC</source>
        <translation>OPC</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="230" />
        <source>File access to plugin</source>
        <translation>File access to plugin</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="230" />
        <source>Cannot read plugin file %1</source>
        <translation>Cannot read plugin file %1</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="242" />
        <location filename="../tarnmainwindow.cpp" line="310" />
        <source>Plugin loader</source>
        <translation>Plugin loader</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="242" />
        <source>Cannot be loaded file %1</source>
        <translation>Cannot be loaded file %1</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="295" />
        <source>Plugin loaded</source>
        <translation>Plugin loaded</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="311" />
        <source>The plug-in entry %1 is not loaded: %2</source>
        <translation>The plug-in entry %1 is not loaded: %2</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="360" />
        <source>Plugin Loader</source>
        <translation>Plugin Loader</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="366" />
        <location filename="../tarnmainwindow.cpp" line="375" />
        <source>Tarn Plugin Dialog</source>
        <translation>Tarn Plugin Dialog</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="367" />
        <source>Instance name, unique for this plugin:</source>
        <translation>Instance name, unique for this plugin:</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="376" />
        <source>The instance name "%1" cannot be used: %2</source>
        <translation>The instance name "%1" cannot be used: %2</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="508" />
        <source>Property Actions</source>
        <translation>Property Actions</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="509" />
        <source>You must unload and load the plugins, before any changes can be made!</source>
        <translation>You must unload and load the plugins, before any changes can be made!</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow_help.cpp" line="227" />
        <source>About Tarn</source>
        <translation>About Tarn</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow_help.cpp" line="230" />
        <source>The Tarn platform provides a reliable high
performance plugin based design for industrial
control and communication applications.







%1
Qt %2 (%3, %4 bit) + openssl-%5
TarnCore-%6 + TarnLib-%7 +
TarnQwt-%8 + TarnSbi-%9
SVN Version 2, Build %10 of %11
SVN TarnCore, Build %12 of %13</source>
        <translation>The Tarn platform provides a reliable high
performance plugin based design for industrial
control and communication applications.







%1
Qt %2 (%3, %4 bit) + openssl-%5
TarnCore-%6 + TarnLib-%7 +
TarnQwt-%8 + TarnSbi-%9
SVN Version 2, Build %10 of %11
SVN TarnCore, Build %12 of %13</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow_help.cpp" line="241" />
        <source>Tarn plug-in platform for paper machine quality control</source>
        <translation>Tarn plug-in platform for paper machine quality control</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow_help.cpp" line="256" />
        <source>About Qt</source>
        <translation>About Qt</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow_help.cpp" line="259" />
        <source>Qt Version running is</source>
        <translation>Qt Version running is</translation>
    </message>
</context>
<context>
    <name>tarl::TarnQAbstractTableModel</name>
    <message>
        <location filename="../tarnqabstracttablemodel.cpp" line="60" />
        <source>Col=[%1] </source>
        <translation>Col=[%1] </translation>
    </message>
    <message>
        <location filename="../tarnqabstracttablemodel.cpp" line="60" />
        <source>Rows=[%1] </source>
        <translation>Rows=[%1] </translation>
    </message>
    <message>
        <location filename="../tarnqabstracttablemodel.cpp" line="79" />
        <source>PluginId</source>
        <translation>PluginId</translation>
    </message>
    <message>
        <location filename="../tarnqabstracttablemodel.cpp" line="81" />
        <source>Publication</source>
        <translation>Publication</translation>
    </message>
    <message>
        <location filename="../tarnqabstracttablemodel.cpp" line="83" />
        <source>TarnId</source>
        <translation>TarnId</translation>
    </message>
    <message>
        <location filename="../tarnqabstracttablemodel.cpp" line="85" />
        <source>Description</source>
        <translation>Description</translation>
    </message>
</context>
</TS>