<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="ru">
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
        <translation>Загруженные модули</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="14" />
        <source>Load a plugin</source>
        <translation>Загрузить модуль</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="14" />
        <source>Load a plugin lib</source>
        <translation>Загрузить библиотеку модуля</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="14" />
        <source>Loads Plugin Selection</source>
        <translation>Загружает выбранный модуль</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="14" />
        <source>&amp;Load</source>
        <translation>&amp;Загрузить</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="15" />
        <source>Unload the selected plugin</source>
        <translation>Выгрузить выбранный модуль</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="15" />
        <source>Unload a plugin</source>
        <translation>Выгрузить модуль</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="15" />
        <source>&amp;Unload</source>
        <translation>&amp;Выгрузить</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="16" />
        <source>Saves the selected plugin list</source>
        <translation>Сохраняет выбранный список модулей</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="16" />
        <source>Save a plugins</source>
        <translation>Сохранить модули</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="16" />
        <source>&amp;Save</source>
        <translation>&amp;Сохранить</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="20" />
        <source>Steps back one page within the plugin help history</source>
        <translation>На одну страницу назад в истории справки</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="20" />
        <source>&lt;</source>
        <translation>&lt;</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="21" />
        <source>Steps forward one page within the plugin help history</source>
        <translation>На одну страницу вперёд в истории справки</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="21" />
        <source>&gt;</source>
        <translation>&gt;</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="22" />
        <source>Loads the main Tarn  help page</source>
        <translation>Открывает главную страницу справки Tarn</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="22" />
        <source>&amp;Tarn</source>
        <translation>&amp;Tarn</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="23" />
        <source>Stops loading the current plugin help page</source>
        <translation>Прерывает загрузку страницы справки</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="23" />
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="24" />
        <source>Reloads the current plugin help page</source>
        <translation>Перезагружает страницу справки</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="24" />
        <source>&amp;Reload</source>
        <translation>&amp;Обновить</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="25" />
        <source>Prints the current plugin help page</source>
        <translation>Печатает страницу справки</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="25" />
        <source>&amp;Print</source>
        <translation>&amp;Печать</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="29" />
        <source>Standard</source>
        <translation>Стандартные</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="30" />
        <source>List of all standard plugins</source>
        <translation>Список всех стандартных модулей</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="32" />
        <source>Daemon</source>
        <translation>Служба</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="33" />
        <source>List of all daemon plugins</source>
        <translation>Список всех модулей службы</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="38" />
        <source>Plugin Entries </source>
        <translation>Записи модулей </translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="39" />
        <source>Plugin Base</source>
        <translation>Модуль</translation>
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
        <translation>&amp;Файлы</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="45" />
        <source>L&amp;anguage</source>
        <translation>&amp;Язык</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="56" />
        <source>&amp;Help</source>
        <translation>&amp;Справка</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="66" />
        <source>&amp;Load Plugin</source>
        <translation>&amp;Загрузить модуль</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="67" />
        <source>&amp;Unload Plugin</source>
        <translation>&amp;Выгрузить модуль</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="68" />
        <source>&amp;Save Plugin List</source>
        <translation>&amp;Сохранить список модулей</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="69" />
        <source>&amp;Properties</source>
        <translation>&amp;Свойства</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="70" />
        <source>E&amp;xit</source>
        <translation>В&amp;ыход</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="71" />
        <source>&amp;Tarn Help</source>
        <translation>&amp;Справка Tarn</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="71" />
        <source>Tarn Help</source>
        <translation>Справка Tarn</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="72" />
        <source>&amp;Print Help</source>
        <translation>&amp;Печать справки</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="73" />
        <source>&amp;Language How-to</source>
        <translation>&amp;Как сменить язык</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="74" />
        <source>&amp;About Tarn</source>
        <translation>&amp;О программе Tarn</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="75" />
        <source>About &amp;QT</source>
        <translation>О &amp;Qt</translation>
    </message>
</context>
<context>
    <name>PropertyDialog</name>
    <message>
        <location filename="../propertydialog.ui" line="6" />
        <source>No Ready Yet</source>
        <translation>Ещё не готово</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="8" />
        <source>Sqlite 3 Selection</source>
        <translation>Использовать SQLite 3</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="8" />
        <source>Sqlite3</source>
        <translation>Sqlite3</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="9" />
        <source>Use DBase For Plugin SQL</source>
        <translation>Использовать DB2 для SQL модулей</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="9" />
        <source>DB2</source>
        <translation>DB2</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="10" />
        <source>Use IBASE</source>
        <translation>Использовать IBASE</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="10" />
        <source>IBASE</source>
        <translation>IBASE</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="11" />
        <source>Use MySQL</source>
        <translation>Использовать MySQL</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="11" />
        <source>MySql</source>
        <translation>MySql</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="12" />
        <source>Use OCI</source>
        <translation>Использовать OCI</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="12" />
        <source>OCI</source>
        <translation>OCI</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="13" />
        <source>Use ODBC</source>
        <translation>Использовать ODBC</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="13" />
        <source>ODBC</source>
        <translation>ODBC</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="14" />
        <source>Use PSQL</source>
        <translation>Использовать PostgreSQL</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="14" />
        <source>PSQL</source>
        <translation>PSQL</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="15" />
        <source>Use TDS</source>
        <translation>Использовать TDS</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="15" />
        <source>TDS</source>
        <translation>TDS</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="17" />
        <source>&amp;Sqlite</source>
        <translation>&amp;SQLite</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="18" />
        <source>Sqlite</source>
        <translation>Sqlite</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="19" />
        <source>If Selected, you can override where sqlite dbase directory</source>
        <translation>Если отмечено, можно задать папку баз данных SQLite</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="19" />
        <source>&amp;Specify Database Location</source>
        <translation>&amp;Указать расположение базы данных</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="20" />
        <source>New Location For SQLITE DBASE</source>
        <translation>Новое расположение баз данных SQLite</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="21" />
        <source>Browse for a direct location,  directory must exist</source>
        <translation>Выбрать папку; она должна существовать</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="21" />
        <source>&amp;Browse</source>
        <translation>&amp;Обзор</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="23" />
        <source>&amp;Other</source>
        <translation>&amp;Другая</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="24" />
        <source>General Other Than SQLITE3</source>
        <translation>Базы данных, кроме SQLite 3</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="25" />
        <source>User</source>
        <translation>Пользователь</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="26" />
        <source>User for the database</source>
        <translation>Пользователь базы данных</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="27" />
        <source>Port</source>
        <translation>Порт</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="28" />
        <source>Service Port</source>
        <translation>Порт службы</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="29" />
        <source>Host</source>
        <translation>Узел</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="30" />
        <source>IP Address or Hostname where database can be accessed</source>
        <translation>IP-адрес или имя узла базы данных</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="31" />
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="32" />
        <source>Password to get into database</source>
        <translation>Пароль для доступа к базе данных</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="33" />
        <source>Database</source>
        <translation>База данных</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="37" />
        <source>Forget the entire deal, continue on as before</source>
        <translation>Отменить всё и продолжить как прежде</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="37" />
        <source>&amp;Cancel</source>
        <translation>&amp;Отмена</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="38" />
        <source>Accept Changes</source>
        <translation>Принять изменения</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="38" />
        <source>&amp;Ok</source>
        <translation>&amp;ОК</translation>
    </message>
</context>
<context>
    <name>TarnProperties</name>
    <message>
        <location filename="../tarnproperties.cpp" line="153" />
        <source>Directory</source>
        <translation>Папка</translation>
    </message>
    <message>
        <location filename="../tarnproperties.cpp" line="202" />
        <source>Properties</source>
        <translation>Свойства</translation>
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
        <translation>Доступ к файлу модуля</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="230" />
        <source>Cannot read plugin file %1</source>
        <translation>Не удаётся прочитать файл модуля %1</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="242" />
        <location filename="../tarnmainwindow.cpp" line="310" />
        <source>Plugin loader</source>
        <translation>Загрузчик модулей</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="242" />
        <source>Cannot be loaded file %1</source>
        <translation>Не удаётся загрузить файл %1</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="295" />
        <source>Plugin loaded</source>
        <translation>Модуль загружен: </translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="311" />
        <source>The plug-in entry %1 is not loaded: %2</source>
        <translation>Запись модуля %1 не загружена: %2</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="360" />
        <source>Plugin Loader</source>
        <translation>Загрузка модуля</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="366" />
        <location filename="../tarnmainwindow.cpp" line="375" />
        <source>Tarn Plugin Dialog</source>
        <translation>Модуль Tarn</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="367" />
        <source>Instance name, unique for this plugin:</source>
        <translation>Имя экземпляра, уникальное для этого модуля:</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="376" />
        <source>The instance name "%1" cannot be used: %2</source>
        <translation>Имя экземпляра «%1» недопустимо: %2</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="508" />
        <source>Property Actions</source>
        <translation>Свойства изменены</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="509" />
        <source>You must unload and load the plugins, before any changes can be made!</source>
        <translation>Чтобы изменения вступили в силу, модули нужно выгрузить и загрузить снова!</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow_help.cpp" line="227" />
        <source>About Tarn</source>
        <translation>О программе Tarn</translation>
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
        <translation>Платформа Tarn предоставляет надёжную и быструю
модульную архитектуру для промышленных
приложений управления и связи.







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
        <translation>Модульная платформа Tarn для управления качеством на бумагоделательных машинах</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow_help.cpp" line="256" />
        <source>About Qt</source>
        <translation>О Qt</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow_help.cpp" line="259" />
        <source>Qt Version running is</source>
        <translation>Используемая версия Qt:</translation>
    </message>
</context>
<context>
    <name>tarl::TarnQAbstractTableModel</name>
    <message>
        <location filename="../tarnqabstracttablemodel.cpp" line="60" />
        <source>Col=[%1] </source>
        <translation>Столб=[%1] </translation>
    </message>
    <message>
        <location filename="../tarnqabstracttablemodel.cpp" line="60" />
        <source>Rows=[%1] </source>
        <translation>Строк=[%1] </translation>
    </message>
    <message>
        <location filename="../tarnqabstracttablemodel.cpp" line="79" />
        <source>PluginId</source>
        <translation>PluginId</translation>
    </message>
    <message>
        <location filename="../tarnqabstracttablemodel.cpp" line="81" />
        <source>Publication</source>
        <translation>Публикация</translation>
    </message>
    <message>
        <location filename="../tarnqabstracttablemodel.cpp" line="83" />
        <source>TarnId</source>
        <translation>TarnId</translation>
    </message>
    <message>
        <location filename="../tarnqabstracttablemodel.cpp" line="85" />
        <source>Description</source>
        <translation>Описание</translation>
    </message>
</context>
</TS>