<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="zh_CN">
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
        <translation>已加载的插件</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="14" />
        <source>Load a plugin</source>
        <translation>加载插件</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="14" />
        <source>Load a plugin lib</source>
        <translation>加载插件库</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="14" />
        <source>Loads Plugin Selection</source>
        <translation>加载所选插件</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="14" />
        <source>&amp;Load</source>
        <translation>加载(&amp;L)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="15" />
        <source>Unload the selected plugin</source>
        <translation>卸载所选插件</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="15" />
        <source>Unload a plugin</source>
        <translation>卸载插件</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="15" />
        <source>&amp;Unload</source>
        <translation>卸载(&amp;U)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="16" />
        <source>Saves the selected plugin list</source>
        <translation>保存所选插件列表</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="16" />
        <source>Save a plugins</source>
        <translation>保存插件</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="16" />
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="20" />
        <source>Steps back one page within the plugin help history</source>
        <translation>在帮助历史中后退一页</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="20" />
        <source>&lt;</source>
        <translation>&lt;</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="21" />
        <source>Steps forward one page within the plugin help history</source>
        <translation>在帮助历史中前进一页</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="21" />
        <source>&gt;</source>
        <translation>&gt;</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="22" />
        <source>Loads the main Tarn  help page</source>
        <translation>打开 Tarn 帮助主页</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="22" />
        <source>&amp;Tarn</source>
        <translation>Tarn(&amp;T)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="23" />
        <source>Stops loading the current plugin help page</source>
        <translation>停止加载当前帮助页</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="23" />
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="24" />
        <source>Reloads the current plugin help page</source>
        <translation>重新加载当前帮助页</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="24" />
        <source>&amp;Reload</source>
        <translation>重新加载(&amp;R)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="25" />
        <source>Prints the current plugin help page</source>
        <translation>打印当前帮助页</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="25" />
        <source>&amp;Print</source>
        <translation>打印(&amp;P)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="29" />
        <source>Standard</source>
        <translation>标准</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="30" />
        <source>List of all standard plugins</source>
        <translation>所有标准插件列表</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="32" />
        <source>Daemon</source>
        <translation>守护进程</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="33" />
        <source>List of all daemon plugins</source>
        <translation>所有守护进程插件列表</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="38" />
        <source>Plugin Entries </source>
        <translation>插件条目 </translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="39" />
        <source>Plugin Base</source>
        <translation>插件基础</translation>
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
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="45" />
        <source>L&amp;anguage</source>
        <translation>语言(&amp;A)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="56" />
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="66" />
        <source>&amp;Load Plugin</source>
        <translation>加载插件(&amp;L)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="67" />
        <source>&amp;Unload Plugin</source>
        <translation>卸载插件(&amp;U)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="68" />
        <source>&amp;Save Plugin List</source>
        <translation>保存插件列表(&amp;S)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="69" />
        <source>&amp;Properties</source>
        <translation>属性(&amp;P)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="70" />
        <source>E&amp;xit</source>
        <translation>退出(&amp;X)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="71" />
        <source>&amp;Tarn Help</source>
        <translation>Tarn 帮助(&amp;T)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="71" />
        <source>Tarn Help</source>
        <translation>Tarn 帮助</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="72" />
        <source>&amp;Print Help</source>
        <translation>打印帮助(&amp;P)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="73" />
        <source>&amp;Language How-to</source>
        <translation>语言说明(&amp;L)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="74" />
        <source>&amp;About Tarn</source>
        <translation>关于 Tarn(&amp;A)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="75" />
        <source>About &amp;QT</source>
        <translation>关于 Qt(&amp;Q)</translation>
    </message>
</context>
<context>
    <name>PropertyDialog</name>
    <message>
        <location filename="../propertydialog.ui" line="6" />
        <source>No Ready Yet</source>
        <translation>尚未就绪</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="8" />
        <source>Sqlite 3 Selection</source>
        <translation>使用 SQLite 3</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="8" />
        <source>Sqlite3</source>
        <translation>Sqlite3</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="9" />
        <source>Use DBase For Plugin SQL</source>
        <translation>插件 SQL 使用 DB2</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="9" />
        <source>DB2</source>
        <translation>DB2</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="10" />
        <source>Use IBASE</source>
        <translation>使用 IBASE</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="10" />
        <source>IBASE</source>
        <translation>IBASE</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="11" />
        <source>Use MySQL</source>
        <translation>使用 MySQL</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="11" />
        <source>MySql</source>
        <translation>MySql</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="12" />
        <source>Use OCI</source>
        <translation>使用 OCI</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="12" />
        <source>OCI</source>
        <translation>OCI</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="13" />
        <source>Use ODBC</source>
        <translation>使用 ODBC</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="13" />
        <source>ODBC</source>
        <translation>ODBC</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="14" />
        <source>Use PSQL</source>
        <translation>使用 PostgreSQL</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="14" />
        <source>PSQL</source>
        <translation>PSQL</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="15" />
        <source>Use TDS</source>
        <translation>使用 TDS</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="15" />
        <source>TDS</source>
        <translation>TDS</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="17" />
        <source>&amp;Sqlite</source>
        <translation>SQLite(&amp;S)</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="18" />
        <source>Sqlite</source>
        <translation>Sqlite</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="19" />
        <source>If Selected, you can override where sqlite dbase directory</source>
        <translation>选中后可以指定 SQLite 数据库目录</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="19" />
        <source>&amp;Specify Database Location</source>
        <translation>指定数据库位置(&amp;S)</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="20" />
        <source>New Location For SQLITE DBASE</source>
        <translation>SQLite 数据库的新位置</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="21" />
        <source>Browse for a direct location,  directory must exist</source>
        <translation>浏览目录，目录必须已存在</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="21" />
        <source>&amp;Browse</source>
        <translation>浏览(&amp;B)</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="23" />
        <source>&amp;Other</source>
        <translation>其他(&amp;O)</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="24" />
        <source>General Other Than SQLITE3</source>
        <translation>SQLite 3 以外的数据库</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="25" />
        <source>User</source>
        <translation>用户</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="26" />
        <source>User for the database</source>
        <translation>数据库用户</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="27" />
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="28" />
        <source>Service Port</source>
        <translation>服务端口</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="29" />
        <source>Host</source>
        <translation>主机</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="30" />
        <source>IP Address or Hostname where database can be accessed</source>
        <translation>可访问数据库的 IP 地址或主机名</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="31" />
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="32" />
        <source>Password to get into database</source>
        <translation>数据库密码</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="33" />
        <source>Database</source>
        <translation>数据库</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="37" />
        <source>Forget the entire deal, continue on as before</source>
        <translation>放弃全部更改，照旧继续</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="37" />
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="38" />
        <source>Accept Changes</source>
        <translation>接受更改</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="38" />
        <source>&amp;Ok</source>
        <translation>确定(&amp;O)</translation>
    </message>
</context>
<context>
    <name>TarnProperties</name>
    <message>
        <location filename="../tarnproperties.cpp" line="153" />
        <source>Directory</source>
        <translation>目录</translation>
    </message>
    <message>
        <location filename="../tarnproperties.cpp" line="202" />
        <source>Properties</source>
        <translation>属性</translation>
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
        <translation>插件文件访问</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="230" />
        <source>Cannot read plugin file %1</source>
        <translation>无法读取插件文件 %1</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="242" />
        <location filename="../tarnmainwindow.cpp" line="310" />
        <source>Plugin loader</source>
        <translation>插件加载器</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="242" />
        <source>Cannot be loaded file %1</source>
        <translation>无法加载文件 %1</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="295" />
        <source>Plugin loaded</source>
        <translation>插件已加载：</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="311" />
        <source>The plug-in entry %1 is not loaded: %2</source>
        <translation>插件条目 %1 未加载：%2</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="360" />
        <source>Plugin Loader</source>
        <translation>加载插件</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="366" />
        <location filename="../tarnmainwindow.cpp" line="375" />
        <source>Tarn Plugin Dialog</source>
        <translation>Tarn 插件</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="367" />
        <source>Instance name, unique for this plugin:</source>
        <translation>实例名称（此插件内唯一）：</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="376" />
        <source>The instance name "%1" cannot be used: %2</source>
        <translation>实例名称“%1”不可用：%2</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="508" />
        <source>Property Actions</source>
        <translation>属性已更改</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="509" />
        <source>You must unload and load the plugins, before any changes can be made!</source>
        <translation>必须先卸载并重新加载插件，更改才会生效！</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow_help.cpp" line="227" />
        <source>About Tarn</source>
        <translation>关于 Tarn</translation>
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
        <translation>Tarn 平台为工业控制和通信应用
提供可靠、高性能的
基于插件的设计。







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
        <translation>用于纸机质量控制的 Tarn 插件平台</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow_help.cpp" line="256" />
        <source>About Qt</source>
        <translation>关于 Qt</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow_help.cpp" line="259" />
        <source>Qt Version running is</source>
        <translation>正在运行的 Qt 版本：</translation>
    </message>
</context>
<context>
    <name>tarl::TarnQAbstractTableModel</name>
    <message>
        <location filename="../tarnqabstracttablemodel.cpp" line="60" />
        <source>Col=[%1] </source>
        <translation>列=[%1] </translation>
    </message>
    <message>
        <location filename="../tarnqabstracttablemodel.cpp" line="60" />
        <source>Rows=[%1] </source>
        <translation>行=[%1] </translation>
    </message>
    <message>
        <location filename="../tarnqabstracttablemodel.cpp" line="79" />
        <source>PluginId</source>
        <translation>PluginId</translation>
    </message>
    <message>
        <location filename="../tarnqabstracttablemodel.cpp" line="81" />
        <source>Publication</source>
        <translation>发布</translation>
    </message>
    <message>
        <location filename="../tarnqabstracttablemodel.cpp" line="83" />
        <source>TarnId</source>
        <translation>TarnId</translation>
    </message>
    <message>
        <location filename="../tarnqabstracttablemodel.cpp" line="85" />
        <source>Description</source>
        <translation>描述</translation>
    </message>
</context>
</TS>