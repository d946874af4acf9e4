<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="zh_TW">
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
        <translation>已載入的外掛</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="14" />
        <source>Load a plugin</source>
        <translation>載入外掛</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="14" />
        <source>Load a plugin lib</source>
        <translation>載入外掛程式庫</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="14" />
        <source>Loads Plugin Selection</source>
        <translation>載入所選外掛</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="14" />
        <source>&amp;Load</source>
        <translation>載入(&amp;L)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="15" />
        <source>Unload the selected plugin</source>
        <translation>卸載所選外掛</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="15" />
        <source>Unload a plugin</source>
        <translation>卸載外掛</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="15" />
        <source>&amp;Unload</source>
        <translation>卸載(&amp;U)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="16" />
        <source>Saves the selected plugin list</source>
        <translation>儲存所選外掛清單</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="16" />
        <source>Save a plugins</source>
        <translation>儲存外掛</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="16" />
        <source>&amp;Save</source>
        <translation>儲存(&amp;S)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="20" />
        <source>Steps back one page within the plugin help history</source>
        <translation>在說明歷程中後退一頁</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="20" />
        <source>&lt;</source>
        <translation>&lt;</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="21" />
        <source>Steps forward one page within the plugin help history</source>
        <translation>在說明歷程中前進一頁</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="21" />
        <source>&gt;</source>
        <translation>&gt;</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="22" />
        <source>Loads the main Tarn  help page</source>
        <translation>開啟 Tarn 說明首頁</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="22" />
        <source>&amp;Tarn</source>
        <translation>Tarn(&amp;T)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="23" />
        <source>Stops loading the current plugin help page</source>
        <translation>停止載入目前說明頁</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="23" />
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="24" />
        <source>Reloads the current plugin help page</source>
        <translation>重新載入目前說明頁</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="24" />
        <source>&amp;Reload</source>
        <translation>重新載入(&amp;R)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="25" />
        <source>Prints the current plugin help page</source>
        <translation>列印目前說明頁</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="25" />
        <source>&amp;Print</source>
        <translation>列印(&amp;P)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="29" />
        <source>Standard</source>
        <translation>標準</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="30" />
        <source>List of all standard plugins</source>
        <translation>所有標準外掛清單</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="32" />
        <source>Daemon</source>
        <translation>常駐程式</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="33" />
        <source>List of all daemon plugins</source>
        <translation>所有常駐程式外掛清單</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="38" />
        <source>Plugin Entries </source>
        <translation>外掛項目 </translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="39" />
        <source>Plugin Base</source>
        <translation>外掛基礎</translation>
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
        <translation>檔案(&amp;F)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="45" />
        <source>L&amp;anguage</source>
        <translation>語言(&amp;A)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="56" />
        <source>&amp;Help</source>
        <translation>說明(&amp;H)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="66" />
        <source>&amp;Load Plugin</source>
        <translation>載入外掛(&amp;L)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="67" />
        <source>&amp;Unload Plugin</source>
        <translation>卸載外掛(&amp;U)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="68" />
        <source>&amp;Save Plugin List</source>
        <translation>儲存外掛清單(&amp;S)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="69" />
        <source>&amp;Properties</source>
        <translation>內容(&amp;P)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="70" />
        <source>E&amp;xit</source>
        <translation>結束(&amp;X)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="71" />
        <source>&amp;Tarn Help</source>
        <translation>Tarn 說明(&amp;T)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="71" />
        <source>Tarn Help</source>
        <translation>Tarn 說明</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="72" />
        <source>&amp;Print Help</source>
        <translation>列印說明(&amp;P)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="73" />
        <source>&amp;Language How-to</source>
        <translation>語言說明(&amp;L)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="74" />
        <source>&amp;About Tarn</source>
        <translation>關於 Tarn(&amp;A)</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="75" />
        <source>About &amp;QT</source>
        <translation>關於 Qt(&amp;Q)</translation>
    </message>
</context>
<context>
    <name>PropertyDialog</name>
    <message>
        <location filename="../propertydialog.ui" line="6" />
        <source>No Ready Yet</source>
        <translation>尚未就緒</translation>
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
        <translation>外掛 SQL 使用 DB2</translation>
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
        <translation>選取後可以指定 SQLite 資料庫目錄</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="19" />
        <source>&amp;Specify Database Location</source>
        <translation>指定資料庫位置(&amp;S)</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="20" />
        <source>New Location For SQLITE DBASE</source>
        <translation>SQLite 資料庫的新位置</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="21" />
        <source>Browse for a direct location,  directory must exist</source>
        <translation>瀏覽目錄，目錄必須已存在</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="21" />
        <source>&amp;Browse</source>
        <translation>瀏覽(&amp;B)</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="23" />
        <source>&amp;Other</source>
        <translation>其他(&amp;O)</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="24" />
        <source>General Other Than SQLITE3</source>
        <translation>SQLite 3 以外的資料庫</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="25" />
        <source>User</source>
        <translation>使用者</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="26" />
        <source>User for the database</source>
        <translation>資料庫使用者</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="27" />
        <source>Port</source>
        <translation>連接埠</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="28" />
        <source>Service Port</source>
        <translation>服務連接埠</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="29" />
        <source>Host</source>
        <translation>主機</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="30" />
        <source>IP Address or Hostname where database can be accessed</source>
        <translation>可存取資料庫的 IP 位址或主機名稱</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="31" />
        <source>Password</source>
        <translation>密碼</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="32" />
        <source>Password to get into database</source>
        <translation>資料庫密碼</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="33" />
        <source>Database</source>
        <translation>資料庫</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="37" />
        <source>Forget the entire deal, continue on as before</source>
        <translation>放棄全部變更，照舊繼續</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="37" />
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="38" />
        <source>Accept Changes</source>
        <translation>接受變更</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="38" />
        <source>&amp;Ok</source>
        <translation>確定(&amp;O)</translation>
    </message>
</context>
<context>
    <name>TarnProperties</name>
    <message>
        <location filename="../tarnproperties.cpp" line="153" />
        <source>Directory</source>
        <translation>目錄</translation>
    </message>
    <message>
        <location filename="../tarnproperties.cpp" line="202" />
        <source>Properties</source>
        <translation>內容</translation>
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
        <translation>外掛檔案存取</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="230" />
        <source>Cannot read plugin file %1</source>
        <translation>無法讀取外掛檔案 %1</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="242" />
        <location filename="../tarnmainwindow.cpp" line="310" />
        <source>Plugin loader</source>
        <translation>外掛載入器</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="242" />
        <source>Cannot be loaded file %1</source>
        <translation>無法載入檔案 %1</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="295" />
        <source>Plugin loaded</source>
        <translation>外掛已載入：</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="311" />
        <source>The plug-in entry %1 is not loaded: %2</source>
        <translation>外掛項目 %1 未載入：%2</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="360" />
        <source>Plugin Loader</source>
        <translation>載入外掛</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="366" />
        <location filename="../tarnmainwindow.cpp" line="375" />
        <source>Tarn Plugin Dialog</source>
        <translation>Tarn 外掛</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="367" />
        <source>Instance name, unique for this plugin:</source>
        <translation>執行個體名稱（此外掛內唯一）：</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="376" />
        <source>The instance name "%1" cannot be used: %2</source>
        <translation>執行個體名稱「%1」不可用：%2</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="508" />
        <source>Property Actions</source>
        <translation>內容已變更</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="509" />
        <source>You must unload and load the plugins, before any changes can be made!</source>
        <translation>必須先卸載並重新載入外掛，變更才會生效！</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow_help.cpp" line="227" />
        <source>About Tarn</source>
        <translation>關於 Tarn</translation>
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
        <translation>Tarn 平台為工業控制與通訊應用
提供可靠、高效能的
外掛式設計。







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
        <translation>用於紙機品質控制的 Tarn 外掛平台</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow_help.cpp" line="256" />
        <source>About Qt</source>
        <translation>關於 Qt</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow_help.cpp" line="259" />
        <source>Qt Version running is</source>
        <translation>執行中的 Qt 版本：</translation>
    </message>
</context>
<context>
    <name>tarl::TarnQAbstractTableModel</name>
    <message>
        <location filename="../tarnqabstracttablemodel.cpp" line="60" />
        <source>Col=[%1] </source>
        <translation>欄=[%1] </translation>
    </message>
    <message>
        <location filename="../tarnqabstracttablemodel.cpp" line="60" />
        <source>Rows=[%1] </source>
        <translation>列=[%1] </translation>
    </message>
    <message>
        <location filename="../tarnqabstracttablemodel.cpp" line="79" />
        <source>PluginId</source>
        <translation>PluginId</translation>
    </message>
    <message>
        <location filename="../tarnqabstracttablemodel.cpp" line="81" />
        <source>Publication</source>
        <translation>發布</translation>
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