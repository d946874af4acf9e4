<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="es_MX">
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
        <translation>Complementos cargados</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="14" />
        <source>Load a plugin</source>
        <translation>Cargar un complemento</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="14" />
        <source>Load a plugin lib</source>
        <translation>Cargar una biblioteca de complemento</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="14" />
        <source>Loads Plugin Selection</source>
        <translation>Carga el complemento seleccionado</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="14" />
        <source>&amp;Load</source>
        <translation>&amp;Cargar</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="15" />
        <source>Unload the selected plugin</source>
        <translation>Descargar el complemento seleccionado</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="15" />
        <source>Unload a plugin</source>
        <translation>Descargar un complemento</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="15" />
        <source>&amp;Unload</source>
        <translation>&amp;Descargar</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="16" />
        <source>Saves the selected plugin list</source>
        <translation>Guarda la lista de complementos seleccionada</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="16" />
        <source>Save a plugins</source>
        <translation>Guardar complementos</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="16" />
        <source>&amp;Save</source>
        <translation>&amp;Guardar</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="20" />
        <source>Steps back one page within the plugin help history</source>
        <translation>Retrocede una página en el historial de ayuda</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="20" />
        <source>&lt;</source>
        <translation>&lt;</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="21" />
        <source>Steps forward one page within the plugin help history</source>
        <translation>Avanza una página en el historial de ayuda</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="21" />
        <source>&gt;</source>
        <translation>&gt;</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="22" />
        <source>Loads the main Tarn  help page</source>
        <translation>Carga la página principal de ayuda de Tarn</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="22" />
        <source>&amp;Tarn</source>
        <translation>&amp;Tarn</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="23" />
        <source>Stops loading the current plugin help page</source>
        <translation>Detiene la carga de la página de ayuda</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="23" />
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="24" />
        <source>Reloads the current plugin help page</source>
        <translation>Vuelve a cargar la página de ayuda</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="24" />
        <source>&amp;Reload</source>
        <translation>&amp;Recargar</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="25" />
        <source>Prints the current plugin help page</source>
        <translation>Imprime la página de ayuda</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="25" />
        <source>&amp;Print</source>
        <translation>&amp;Imprimir</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="29" />
        <source>Standard</source>
        <translation>Estándar</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="30" />
        <source>List of all standard plugins</source>
        <translation>Lista de todos los complementos estándar</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="32" />
        <source>Daemon</source>
        <translation>Servicio</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="33" />
        <source>List of all daemon plugins</source>
        <translation>Lista de todos los complementos del servicio</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="38" />
        <source>Plugin Entries </source>
        <translation>Entradas de complementos </translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="39" />
        <source>Plugin Base</source>
        <translation>Base del complemento</translation>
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
        <translation>&amp;Archivos</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="45" />
        <source>L&amp;anguage</source>
        <translation>&amp;Idioma</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="56" />
        <source>&amp;Help</source>
        <translation>A&amp;yuda</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="66" />
        <source>&amp;Load Plugin</source>
        <translation>&amp;Cargar complemento</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="67" />
        <source>&amp;Unload Plugin</source>
        <translation>&amp;Descargar complemento</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="68" />
        <source>&amp;Save Plugin List</source>
        <translation>&amp;Guardar lista de complementos</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="69" />
        <source>&amp;Properties</source>
        <translation>&amp;Propiedades</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="70" />
        <source>E&amp;xit</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="71" />
        <source>&amp;Tarn Help</source>
        <translation>Ayuda de &amp;Tarn</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="71" />
        <source>Tarn Help</source>
        <translation>Ayuda de Tarn</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="72" />
        <source>&amp;Print Help</source>
        <translation>&amp;Imprimir ayuda</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="73" />
        <source>&amp;Language How-to</source>
        <translation>&amp;Guía de idiomas</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="74" />
        <source>&amp;About Tarn</source>
        <translation>&amp;Acerca de Tarn</translation>
    </message>
    <message>
        <location filename="../maintarnwindow.ui" line="75" />
        <source>About &amp;QT</source>
        <translation>Acerca de &amp;Qt</translation>
    </message>
</context>
<context>
    <name>PropertyDialog</name>
    <message>
        <location filename="../propertydialog.ui" line="6" />
        <source>No Ready Yet</source>
        <translation>Aún no está listo</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="8" />
        <source>Sqlite 3 Selection</source>
        <translation>Usar SQLite 3</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="8" />
        <source>Sqlite3</source>
        <translation>Sqlite3</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="9" />
        <source>Use DBase For Plugin SQL</source>
        <translation>Usar DB2 para el SQL de los complementos</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="9" />
        <source>DB2</source>
        <translation>DB2</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="10" />
        <source>Use IBASE</source>
        <translation>Usar IBASE</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="10" />
        <source>IBASE</source>
        <translation>IBASE</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="11" />
        <source>Use MySQL</source>
        <translation>Usar MySQL</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="11" />
        <source>MySql</source>
        <translation>MySql</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="12" />
        <source>Use OCI</source>
        <translation>Usar OCI</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="12" />
        <source>OCI</source>
        <translation>OCI</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="13" />
        <source>Use ODBC</source>
        <translation>Usar ODBC</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="13" />
        <source>ODBC</source>
        <translation>ODBC</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="14" />
        <source>Use PSQL</source>
        <translation>Usar PostgreSQL</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="14" />
        <source>PSQL</source>
        <translation>PSQL</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="15" />
        <source>Use TDS</source>
        <translation>Usar TDS</translation>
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
        <translation>Si se marca, puede elegir la carpeta de las bases de datos SQLite</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="19" />
        <source>&amp;Specify Database Location</source>
        <translation>&amp;Especificar ubicación de la base de datos</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="20" />
        <source>New Location For SQLITE DBASE</source>
        <translation>Nueva ubicación de las bases de datos SQLite</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="21" />
        <source>Browse for a direct location,  directory must exist</source>
        <translation>Buscar una carpeta; debe existir</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="21" />
        <source>&amp;Browse</source>
        <translation>&amp;Examinar</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="23" />
        <source>&amp;Other</source>
        <translation>&amp;Otra</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="24" />
        <source>General Other Than SQLITE3</source>
        <translation>Bases de datos distintas de SQLite 3</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="25" />
        <source>User</source>
        <translation>Usuario</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="26" />
        <source>User for the database</source>
        <translation>Usuario de la base de datos</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="27" />
        <source>Port</source>
        <translation>Puerto</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="28" />
        <source>Service Port</source>
        <translation>Puerto del servicio</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="29" />
        <source>Host</source>
        <translation>Servidor</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="30" />
        <source>IP Address or Hostname where database can be accessed</source>
        <translation>Dirección IP o nombre del servidor de la base de datos</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="31" />
        <source>Password</source>
        <translation>Contraseña</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="32" />
        <source>Password to get into database</source>
        <translation>Contraseña de la base de datos</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="33" />
        <source>Database</source>
        <translation>Base de datos</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="37" />
        <source>Forget the entire deal, continue on as before</source>
        <translation>Descartar todo y seguir como antes</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="37" />
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="38" />
        <source>Accept Changes</source>
        <translation>Aceptar los cambios</translation>
    </message>
    <message>
        <location filename="../propertydialog.ui" line="38" />
        <source>&amp;Ok</source>
        <translation>&amp;Aceptar</translation>
    </message>
</context>
<context>
    <name>TarnProperties</name>
    <message>
        <location filename="../tarnproperties.cpp" line="153" />
        <source>Directory</source>
        <translation>Carpeta</translation>
    </message>
    <message>
        <location filename="../tarnproperties.cpp" line="202" />
        <source>Properties</source>
        <translation>Propiedades</translation>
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
        <translation>Acceso al archivo del complemento</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="230" />
        <source>Cannot read plugin file %1</source>
        <translation>No se puede leer el archivo de complemento %1</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="242" />
        <location filename="../tarnmainwindow.cpp" line="310" />
        <source>Plugin loader</source>
        <translation>Cargador de complementos</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="242" />
        <source>Cannot be loaded file %1</source>
        <translation>No se puede cargar el archivo %1</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="295" />
        <source>Plugin loaded</source>
        <translation>Complemento cargado: </translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="311" />
        <source>The plug-in entry %1 is not loaded: %2</source>
        <translation>La entrada de complemento %1 no se carga: %2</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="360" />
        <source>Plugin Loader</source>
        <translation>Cargar complemento</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="366" />
        <location filename="../tarnmainwindow.cpp" line="375" />
        <source>Tarn Plugin Dialog</source>
        <translation>Complemento de Tarn</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="367" />
        <source>Instance name, unique for this plugin:</source>
        <translation>Nombre de instancia, único para este complemento:</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="376" />
        <source>The instance name "%1" cannot be used: %2</source>
        <translation>El nombre de instancia "%1" no se puede usar: %2</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="508" />
        <source>Property Actions</source>
        <translation>Propiedades modificadas</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow.cpp" line="509" />
        <source>You must unload and load the plugins, before any changes can be made!</source>
        <translation>¡Debe descargar y volver a cargar los complementos para que los cambios surtan efecto!</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow_help.cpp" line="227" />
        <source>About Tarn</source>
        <translation>Acerca de Tarn</translation>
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
        <translation>La plataforma Tarn ofrece un diseño confiable y de alto
rendimiento basado en complementos para aplicaciones
industriales de control y comunicación.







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
        <translation>Plataforma de complementos Tarn para el control de calidad de máquinas de papel</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow_help.cpp" line="256" />
        <source>About Qt</source>
        <translation>Acerca de Qt</translation>
    </message>
    <message>
        <location filename="../tarnmainwindow_help.cpp" line="259" />
        <source>Qt Version running is</source>
        <translation>Versión de Qt en uso:</translation>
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
        <translation>Filas=[%1] </translation>
    </message>
    <message>
        <location filename="../tarnqabstracttablemodel.cpp" line="79" />
        <source>PluginId</source>
        <translation>PluginId</translation>
    </message>
    <message>
        <location filename="../tarnqabstracttablemodel.cpp" line="81" />
        <source>Publication</source>
        <translation>Publicación</translation>
    </message>
    <message>
        <location filename="../tarnqabstracttablemodel.cpp" line="83" />
        <source>TarnId</source>
        <translation>TarnId</translation>
    </message>
    <message>
        <location filename="../tarnqabstracttablemodel.cpp" line="85" />
        <source>Description</source>
        <translation>Descripción</translation>
    </message>
</context>
</TS>