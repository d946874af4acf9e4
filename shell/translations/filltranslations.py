#!/usr/bin/env python3
# Fills the shell's translation files from the table below (run after lupdate):
#   cd shell && lupdate -no-obsolete *.cpp *.h *.ui -ts translations/tarn_<lang>.ts
#   python3 translations/filltranslations.py
# Texts that are names (drivers, "tarn", arrows) keep their form in every language.
import sys
import xml.etree.ElementTree as ET

LANGS = ["de", "sv", "fi", "ru", "ms", "ko", "zh_CN", "zh_TW", "es_MX"]
ABOUT_TAIL = "\n\n\n\n\n\n\n\n%1\nQt %2 (%3, %4 bit) + openssl-%5\nTarnCore-%6 + TarnLib-%7 +\nTarnQwt-%8 + TarnSbi-%9\nSVN Version 2, Build %10 of %11\nSVN TarnCore, Build %12 of %13"
ABOUT = "The Tarn platform provides a reliable high\nperformance plugin based design for industrial\ncontrol and communication applications." + ABOUT_TAIL
KEEP = {"tarn", "<", ">", "X", "Tab 1", "Tab 2", "Sqlite3", "DB2", "IBASE", "MySql", "OCI", "ODBC", "PSQL",
        "TDS", "Sqlite", "", "PluginId", "TarnId"}

T = {
"Loaded Plugins": ["Geladene Plugins", "Inlästa insticksprogram", "Ladatut laajennukset", "Загруженные модули", "Pemalam dimuatkan", "로드된 플러그인", "已加载的插件", "已載入的外掛", "Complementos cargados"],
"Load a plugin": ["Ein Plugin laden", "Läs in ett insticksprogram", "Lataa laajennus", "Загрузить модуль", "Muatkan pemalam", "플러그인 로드", "加载插件", "載入外掛", "Cargar un complemento"],
"Load a plugin lib": ["Eine Plugin-Bibliothek laden", "Läs in ett programbibliotek", "Lataa laajennuskirjasto", "Загрузить библиотеку модуля", "Muatkan pustaka pemalam", "플러그인 라이브러리 로드", "加载插件库", "載入外掛程式庫", "Cargar una biblioteca de complemento"],
"Loads Plugin Selection": ["Lädt die gewählte Plugin-Datei", "Läser in det valda insticksprogrammet", "Lataa valitun laajennuksen", "Загружает выбранный модуль", "Memuatkan pemalam yang dipilih", "선택한 플러그인을 로드합니다", "加载所选插件", "載入所選外掛", "Carga el complemento seleccionado"],
"&Load": ["&Laden", "&Läs in", "&Lataa", "&Загрузить", "&Muat", "로드(&L)", "加载(&L)", "載入(&L)", "&Cargar"],
"Unload the selected plugin": ["Das gewählte Plugin entladen", "Ta bort det valda insticksprogrammet", "Poista valittu laajennus käytöstä", "Выгрузить выбранный модуль", "Nyahmuat pemalam yang dipilih", "선택한 플러그인 언로드", "卸载所选插件", "卸載所選外掛", "Descargar el complemento seleccionado"],
"Unload a plugin": ["Ein Plugin entladen", "Ta bort ett insticksprogram", "Poista laajennus käytöstä", "Выгрузить модуль", "Nyahmuat pemalam", "플러그인 언로드", "卸载插件", "卸載外掛", "Descargar un complemento"],
"&Unload": ["&Entladen", "&Ta bort", "&Poista", "&Выгрузить", "&Nyahmuat", "언로드(&U)", "卸载(&U)", "卸載(&U)", "&Descargar"],
"Saves the selected plugin list": ["Speichert die gewählte Plugin-Liste", "Sparar den valda listan", "Tallentaa valitun laajennusluettelon", "Сохраняет выбранный список модулей", "Menyimpan senarai pemalam yang dipilih", "선택한 플러그인 목록을 저장합니다", "保存所选插件列表", "儲存所選外掛清單", "Guarda la lista de complementos seleccionada"],
"Save a plugins": ["Plugins speichern", "Spara insticksprogram", "Tallenna laajennukset", "Сохранить модули", "Simpan pemalam", "플러그인 저장", "保存插件", "儲存外掛", "Guardar complementos"],
"&Save": ["&Speichern", "&Spara", "&Tallenna", "&Сохранить", "&Simpan", "저장(&S)", "保存(&S)", "儲存(&S)", "&Guardar"],
"Steps back one page within the plugin help history": ["Eine Seite im Hilfeverlauf zurück", "Går en sida bakåt i hjälphistoriken", "Siirtyy ohjehistoriassa sivun taaksepäin", "На одну страницу назад в истории справки", "Undur satu halaman dalam sejarah bantuan", "도움말 기록에서 한 페이지 뒤로", "在帮助历史中后退一页", "在說明歷程中後退一頁", "Retrocede una página en el historial de ayuda"],
"Steps forward one page within the plugin help history": ["Eine Seite im Hilfeverlauf vor", "Går en sida framåt i hjälphistoriken", "Siirtyy ohjehistoriassa sivun eteenpäin", "На одну страницу вперёд в истории справки", "Maju satu halaman dalam sejarah bantuan", "도움말 기록에서 한 페이지 앞으로", "在帮助历史中前进一页", "在說明歷程中前進一頁", "Avanza una página en el historial de ayuda"],
"Loads the main Tarn  help page": ["Lädt die Hauptseite der Tarn-Hilfe", "Visar Tarns huvudsida i hjälpen", "Lataa Tarnin ohjeen pääsivun", "Открывает главную страницу справки Tarn", "Memuatkan halaman utama bantuan Tarn", "Tarn 도움말 기본 페이지를 엽니다", "打开 Tarn 帮助主页", "開啟 Tarn 說明首頁", "Carga la página principal de ayuda de Tarn"],
"&Tarn": ["&Tarn", "&Tarn", "&Tarn", "&Tarn", "&Tarn", "Tarn(&T)", "Tarn(&T)", "Tarn(&T)", "&Tarn"],
"Stops loading the current plugin help page": ["Bricht das Laden der Hilfeseite ab", "Avbryter inläsningen av hjälpsidan", "Keskeyttää ohjesivun lataamisen", "Прерывает загрузку страницы справки", "Hentikan pemuatan halaman bantuan", "도움말 페이지 로드를 중지합니다", "停止加载当前帮助页", "停止載入目前說明頁", "Detiene la carga de la página de ayuda"],
"Reloads the current plugin help page": ["Lädt die Hilfeseite neu", "Läser in hjälpsidan på nytt", "Lataa ohjesivun uudelleen", "Перезагружает страницу справки", "Muat semula halaman bantuan", "도움말 페이지를 다시 로드합니다", "重新加载当前帮助页", "重新載入目前說明頁", "Vuelve a cargar la página de ayuda"],
"&Reload": ["&Neu laden", "L&äs om", "&Päivitä", "&Обновить", "Muat &semula", "새로 고침(&R)", "重新加载(&R)", "重新載入(&R)", "&Recargar"],
"Prints the current plugin help page": ["Druckt die Hilfeseite", "Skriver ut hjälpsidan", "Tulostaa ohjesivun", "Печатает страницу справки", "Cetak halaman bantuan", "도움말 페이지를 인쇄합니다", "打印当前帮助页", "列印目前說明頁", "Imprime la página de ayuda"],
"&Print": ["&Drucken", "Skriv &ut", "T&ulosta", "&Печать", "&Cetak", "인쇄(&P)", "打印(&P)", "列印(&P)", "&Imprimir"],
"Standard": ["Standard", "Standard", "Vakio", "Стандартные", "Standard", "표준", "标准", "標準", "Estándar"],
"List of all standard plugins": ["Liste aller Standard-Plugins", "Lista över alla standardinsticksprogram", "Kaikkien vakiolaajennusten luettelo", "Список всех стандартных модулей", "Senarai semua pemalam standard", "모든 표준 플러그인 목록", "所有标准插件列表", "所有標準外掛清單", "Lista de todos los complementos estándar"],
"Daemon": ["Dienst", "Tjänst", "Palvelu", "Служба", "Daemon", "데몬", "守护进程", "常駐程式", "Servicio"],
"List of all daemon plugins": ["Liste aller Dienst-Plugins", "Lista över alla tjänstinsticksprogram", "Kaikkien palvelulaajennusten luettelo", "Список всех модулей службы", "Senarai semua pemalam daemon", "모든 데몬 플러그인 목록", "所有守护进程插件列表", "所有常駐程式外掛清單", "Lista de todos los complementos del servicio"],
"Plugin Entries ": ["Plugin-Einträge ", "Insticksprogram ", "Laajennusmerkinnät ", "Записи модулей ", "Entri pemalam ", "플러그인 항목 ", "插件条目 ", "外掛項目 ", "Entradas de complementos "],
"Plugin Base": ["Plugin-Basis", "Insticksprogram", "Laajennus", "Модуль", "Asas pemalam", "플러그인 기반", "插件基础", "外掛基礎", "Base del complemento"],
"&Files": ["&Dateien", "&Arkiv", "&Tiedostot", "&Файлы", "&Fail", "파일(&F)", "文件(&F)", "檔案(&F)", "&Archivos"],
"L&anguage": ["S&prache", "S&pråk", "K&ieli", "&Язык", "B&ahasa", "언어(&A)", "语言(&A)", "語言(&A)", "&Idioma"],
"&Help": ["&Hilfe", "&Hjälp", "&Ohje", "&Справка", "&Bantuan", "도움말(&H)", "帮助(&H)", "說明(&H)", "A&yuda"],
"&Load Plugin": ["Plugin &laden", "&Läs in insticksprogram", "&Lataa laajennus", "&Загрузить модуль", "&Muatkan pemalam", "플러그인 로드(&L)", "加载插件(&L)", "載入外掛(&L)", "&Cargar complemento"],
"&Unload Plugin": ["Plugin &entladen", "&Ta bort insticksprogram", "&Poista laajennus", "&Выгрузить модуль", "&Nyahmuat pemalam", "플러그인 언로드(&U)", "卸载插件(&U)", "卸載外掛(&U)", "&Descargar complemento"],
"&Save Plugin List": ["Plugin-Liste &speichern", "&Spara listan", "&Tallenna laajennusluettelo", "&Сохранить список модулей", "&Simpan senarai pemalam", "플러그인 목록 저장(&S)", "保存插件列表(&S)", "儲存外掛清單(&S)", "&Guardar lista de complementos"],
"&Properties": ["&Eigenschaften", "&Egenskaper", "&Ominaisuudet", "&Свойства", "&Sifat", "속성(&P)", "属性(&P)", "內容(&P)", "&Propiedades"],
"E&xit": ["&Beenden", "A&vsluta", "&Lopeta", "В&ыход", "&Keluar", "끝내기(&X)", "退出(&X)", "結束(&X)", "&Salir"],
"&Tarn Help": ["&Tarn-Hilfe", "&Tarn-hjälp", "&Tarn-ohje", "&Справка Tarn", "&Bantuan Tarn", "Tarn 도움말(&T)", "Tarn 帮助(&T)", "Tarn 說明(&T)", "Ayuda de &Tarn"],
"Tarn Help": ["Tarn-Hilfe", "Tarn-hjälp", "Tarn-ohje", "Справка Tarn", "Bantuan Tarn", "Tarn 도움말", "Tarn 帮助", "Tarn 說明", "Ayuda de Tarn"],
"&Print Help": ["Hilfe &drucken", "Skriv &ut hjälp", "&Tulosta ohje", "&Печать справки", "&Cetak bantuan", "도움말 인쇄(&P)", "打印帮助(&P)", "列印說明(&P)", "&Imprimir ayuda"],
"&Language How-to": ["&Sprachen-Anleitung", "&Om språk", "&Kieliohje", "&Как сменить язык", "&Panduan bahasa", "언어 안내(&L)", "语言说明(&L)", "語言說明(&L)", "&Guía de idiomas"],
"&About Tarn": ["&Über Tarn", "&Om Tarn", "&Tietoja Tarnista", "&О программе Tarn", "&Perihal Tarn", "Tarn 정보(&A)", "关于 Tarn(&A)", "關於 Tarn(&A)", "&Acerca de Tarn"],
"About &QT": ["Über &Qt", "Om &Qt", "Tietoja &Qt:sta", "О &Qt", "Perihal &Qt", "Qt 정보(&Q)", "关于 Qt(&Q)", "關於 Qt(&Q)", "Acerca de &Qt"],
"No Ready Yet": ["Noch nicht bereit", "Inte klar ännu", "Ei vielä valmis", "Ещё не готово", "Belum sedia", "아직 준비되지 않음", "尚未就绪", "尚未就緒", "Aún no está listo"],
"Sqlite 3 Selection": ["SQLite 3 verwenden", "Använd SQLite 3", "Käytä SQLite 3:a", "Использовать SQLite 3", "Guna SQLite 3", "SQLite 3 사용", "使用 SQLite 3", "使用 SQLite 3", "Usar SQLite 3"],
"Use DBase For Plugin SQL": ["DB2 für die Plugin-Datenbanken verwenden", "Använd DB2 för insticksprogrammens SQL", "Käytä DB2:ta laajennusten SQL:ään", "Использовать DB2 для SQL модулей", "Guna DB2 untuk SQL pemalam", "플러그인 SQL에 DB2 사용", "插件 SQL 使用 DB2", "外掛 SQL 使用 DB2", "Usar DB2 para el SQL de los complementos"],
"Use IBASE": ["IBASE verwenden", "Använd IBASE", "Käytä IBASEa", "Использовать IBASE", "Guna IBASE", "IBASE 사용", "使用 IBASE", "使用 IBASE", "Usar IBASE"],
"Use MySQL": ["MySQL verwenden", "Använd MySQL", "Käytä MySQL:ää", "Использовать MySQL", "Guna MySQL", "MySQL 사용", "使用 MySQL", "使用 MySQL", "Usar MySQL"],
"Use OCI": ["OCI verwenden", "Använd OCI", "Käytä OCI:ta", "Использовать OCI", "Guna OCI", "OCI 사용", "使用 OCI", "使用 OCI", "Usar OCI"],
"Use ODBC": ["ODBC verwenden", "Använd ODBC", "Käytä ODBC:tä", "Использовать ODBC", "Guna ODBC", "ODBC 사용", "使用 ODBC", "使用 ODBC", "Usar ODBC"],
"Use PSQL": ["PostgreSQL verwenden", "Använd PostgreSQL", "Käytä PostgreSQL:ää", "Использовать PostgreSQL", "Guna PostgreSQL", "PostgreSQL 사용", "使用 PostgreSQL", "使用 PostgreSQL", "Usar PostgreSQL"],
"Use TDS": ["TDS verwenden", "Använd TDS", "Käytä TDS:ää", "Использовать TDS", "Guna TDS", "TDS 사용", "使用 TDS", "使用 TDS", "Usar TDS"],
"&Sqlite": ["&SQLite", "&SQLite", "&SQLite", "&SQLite", "&SQLite", "SQLite(&S)", "SQLite(&S)", "SQLite(&S)", "&SQLite"],
"If Selected, you can override where sqlite dbase directory": ["Wenn gewählt, kann der Ordner der SQLite-Datenbanken festgelegt werden", "Om markerad kan du välja mappen för SQLite-databaserna", "Valittuna voit vaihtaa SQLite-tietokantojen kansion", "Если отмечено, можно задать папку баз данных SQLite", "Jika dipilih, anda boleh menetapkan folder pangkalan data SQLite", "선택하면 SQLite 데이터베이스 폴더를 지정할 수 있습니다", "选中后可以指定 SQLite 数据库目录", "選取後可以指定 SQLite 資料庫目錄", "Si se marca, puede elegir la carpeta de las bases de datos SQLite"],
"&Specify Database Location": ["Datenbank-&Ordner festlegen", "&Ange databasens plats", "&Määritä tietokannan sijainti", "&Указать расположение базы данных", "&Tetapkan lokasi pangkalan data", "데이터베이스 위치 지정(&S)", "指定数据库位置(&S)", "指定資料庫位置(&S)", "&Especificar ubicación de la base de datos"],
"New Location For SQLITE DBASE": ["Neuer Ordner für die SQLite-Datenbanken", "Ny plats för SQLite-databaserna", "SQLite-tietokantojen uusi sijainti", "Новое расположение баз данных SQLite", "Lokasi baharu pangkalan data SQLite", "SQLite 데이터베이스의 새 위치", "SQLite 数据库的新位置", "SQLite 資料庫的新位置", "Nueva ubicación de las bases de datos SQLite"],
"Browse for a direct location,  directory must exist": ["Ordner auswählen; er muss bereits existieren", "Bläddra till en mapp; den måste finnas", "Valitse kansio; sen on oltava olemassa", "Выбрать папку; она должна существовать", "Semak imbas folder; folder mesti wujud", "폴더를 찾아봅니다. 폴더가 있어야 합니다", "浏览目录，目录必须已存在", "瀏覽目錄，目錄必須已存在", "Buscar una carpeta; debe existir"],
"&Browse": ["&Durchsuchen", "&Bläddra", "&Selaa", "&Обзор", "Se&mak imbas", "찾아보기(&B)", "浏览(&B)", "瀏覽(&B)", "&Examinar"],
"&Other": ["&Andere", "&Annan", "&Muu", "&Другая", "&Lain", "기타(&O)", "其他(&O)", "其他(&O)", "&Otra"],
"General Other Than SQLITE3": ["Andere Datenbanken als SQLite 3", "Andra databaser än SQLite 3", "Muut tietokannat kuin SQLite 3", "Базы данных, кроме SQLite 3", "Pangkalan data selain SQLite 3", "SQLite 3 이외의 데이터베이스", "SQLite 3 以外的数据库", "SQLite 3 以外的資料庫", "Bases de datos distintas de SQLite 3"],
"User": ["Benutzer", "Användare", "Käyttäjä", "Пользователь", "Pengguna", "사용자", "用户", "使用者", "Usuario"],
"User for the database": ["Benutzer der Datenbank", "Användare för databasen", "Tietokannan käyttäjä", "Пользователь базы данных", "Pengguna pangkalan data", "데이터베이스 사용자", "数据库用户", "資料庫使用者", "Usuario de la base de datos"],
"Port": ["Port", "Port", "Portti", "Порт", "Port", "포트", "端口", "連接埠", "Puerto"],
"Service Port": ["Dienst-Port", "Tjänstens port", "Palvelun portti", "Порт службы", "Port perkhidmatan", "서비스 포트", "服务端口", "服務連接埠", "Puerto del servicio"],
"Host": ["Rechner", "Värd", "Palvelin", "Узел", "Hos", "호스트", "主机", "主機", "Servidor"],
"IP Address or Hostname where database can be accessed": ["IP-Adresse oder Name des Datenbankrechners", "IP-adress eller värdnamn där databasen nås", "Tietokantapalvelimen IP-osoite tai nimi", "IP-адрес или имя узла базы данных", "Alamat IP atau nama hos pangkalan data", "데이터베이스에 접근할 IP 주소 또는 호스트 이름", "可访问数据库的 IP 地址或主机名", "可存取資料庫的 IP 位址或主機名稱", "Dirección IP o nombre del servidor de la base de datos"],
"Password": ["Passwort", "Lösenord", "Salasana", "Пароль", "Kata laluan", "암호", "密码", "密碼", "Contraseña"],
"Password to get into database": ["Passwort für die Datenbank", "Lösenord till databasen", "Tietokannan salasana", "Пароль для доступа к базе данных", "Kata laluan pangkalan data", "데이터베이스 암호", "数据库密码", "資料庫密碼", "Contraseña de la base de datos"],
"Database": ["Datenbank", "Databas", "Tietokanta", "База данных", "Pangkalan data", "데이터베이스", "数据库", "資料庫", "Base de datos"],
"Forget the entire deal, continue on as before": ["Alles verwerfen und wie bisher weitermachen", "Glöm ändringarna och fortsätt som förut", "Hylkää muutokset ja jatka kuten ennen", "Отменить всё и продолжить как прежде", "Abaikan semua perubahan dan teruskan seperti biasa", "변경 내용을 모두 버리고 이전처럼 계속합니다", "放弃全部更改，照旧继续", "放棄全部變更，照舊繼續", "Descartar todo y seguir como antes"],
"&Cancel": ["&Abbrechen", "&Avbryt", "&Peruuta", "&Отмена", "&Batal", "취소(&C)", "取消(&C)", "取消(&C)", "&Cancelar"],
"Accept Changes": ["Änderungen übernehmen", "Godkänn ändringarna", "Hyväksy muutokset", "Принять изменения", "Terima perubahan", "변경 내용 적용", "接受更改", "接受變更", "Aceptar los cambios"],
"&Ok": ["&OK", "&OK", "&OK", "&ОК", "&OK", "확인(&O)", "确定(&O)", "確定(&O)", "&Aceptar"],
"Directory": ["Ordner", "Mapp", "Kansio", "Папка", "Folder", "폴더", "目录", "目錄", "Carpeta"],
"Properties": ["Eigenschaften", "Egenskaper", "Ominaisuudet", "Свойства", "Sifat", "속성", "属性", "內容", "Propiedades"],
"OPC": ["OPC", "OPC", "OPC", "OPC", "OPC", "OPC", "OPC", "OPC", "OPC"],
"File access to plugin": ["Zugriff auf die Plugin-Datei", "Åtkomst till insticksprogrammet", "Laajennustiedoston käyttö", "Доступ к файлу модуля", "Akses fail pemalam", "플러그인 파일 접근", "插件文件访问", "外掛檔案存取", "Acceso al archivo del complemento"],
"Cannot read plugin file %1": ["Die Plugin-Datei %1 kann nicht gelesen werden", "Kan inte läsa insticksprogrammet %1", "Laajennustiedostoa %1 ei voi lukea", "Не удаётся прочитать файл модуля %1", "Tidak dapat membaca fail pemalam %1", "플러그인 파일 %1을(를) 읽을 수 없습니다", "无法读取插件文件 %1", "無法讀取外掛檔案 %1", "No se puede leer el archivo de complemento %1"],
"Plugin loader": ["Plugin-Lader", "Inläsning av insticksprogram", "Laajennusten lataus", "Загрузчик модулей", "Pemuat pemalam", "플러그인 로더", "插件加载器", "外掛載入器", "Cargador de complementos"],
"The plug-in entry %1 is not loaded: %2": ["Der Plugin-Eintrag %1 wird nicht geladen: %2", "Posten %1 läses inte in: %2", "Laajennusmerkintää %1 ei ladata: %2", "Запись модуля %1 не загружена: %2", "Entri pemalam %1 tidak dimuatkan: %2", "플러그인 항목 %1을(를) 로드하지 않습니다: %2", "插件条目 %1 未加载：%2", "外掛項目 %1 未載入：%2", "La entrada de complemento %1 no se carga: %2"],
"Cannot be loaded file %1": ["Die Datei %1 kann nicht geladen werden", "Filen %1 kan inte läsas in", "Tiedostoa %1 ei voi ladata", "Не удаётся загрузить файл %1", "Fail %1 tidak dapat dimuatkan", "파일 %1을(를) 로드할 수 없습니다", "无法加载文件 %1", "無法載入檔案 %1", "No se puede cargar el archivo %1"],
"Plugin loaded": ["Plugin geladen: ", "Insticksprogram inläst: ", "Laajennus ladattu: ", "Модуль загружен: ", "Pemalam dimuatkan: ", "플러그인 로드됨: ", "插件已加载：", "外掛已載入：", "Complemento cargado: "],
"Plugin Loader": ["Plugin laden", "Läs in insticksprogram", "Lataa laajennus", "Загрузка модуля", "Muatkan pemalam", "플러그인 로드", "加载插件", "載入外掛", "Cargar complemento"],
"Tarn Plugin Dialog": ["Tarn-Plugin", "Tarn-insticksprogram", "Tarn-laajennus", "Модуль Tarn", "Pemalam Tarn", "Tarn 플러그인", "Tarn 插件", "Tarn 外掛", "Complemento de Tarn"],
"Instance name, unique for this plugin:": ["Instanzname, eindeutig für dieses Plugin:", "Instansnamn, unikt för detta insticksprogram:", "Instanssin nimi, yksilöllinen tälle laajennukselle:", "Имя экземпляра, уникальное для этого модуля:", "Nama tika, unik untuk pemalam ini:", "이 플러그인에서 고유한 인스턴스 이름:", "实例名称（此插件内唯一）：", "執行個體名稱（此外掛內唯一）：", "Nombre de instancia, único para este complemento:"],
"The instance name \"%1\" cannot be used: %2": ["Der Instanzname „%1“ ist nicht zulässig: %2", "Instansnamnet \"%1\" kan inte användas: %2", "Instanssin nimeä \"%1\" ei voi käyttää: %2", "Имя экземпляра «%1» недопустимо: %2", "Nama tika \"%1\" tidak boleh digunakan: %2", "인스턴스 이름 \"%1\"은(는) 사용할 수 없습니다: %2", "实例名称“%1”不可用：%2", "執行個體名稱「%1」不可用：%2", "El nombre de instancia \"%1\" no se puede usar: %2"],
"Property Actions": ["Eigenschaften geändert", "Ändrade egenskaper", "Ominaisuuksia muutettu", "Свойства изменены", "Sifat diubah", "속성 변경", "属性已更改", "內容已變更", "Propiedades modificadas"],
"You must unload and load the plugins, before any changes can be made!": ["Die Plugins müssen entladen und neu geladen werden, bevor die Änderungen wirksam werden!", "Insticksprogrammen måste tas bort och läsas in igen innan ändringarna gäller!", "Laajennukset on poistettava ja ladattava uudelleen, ennen kuin muutokset tulevat voimaan!", "Чтобы изменения вступили в силу, модули нужно выгрузить и загрузить снова!", "Pemalam mesti dinyahmuat dan dimuatkan semula sebelum perubahan berkuat kuasa!", "변경 내용을 적용하려면 플러그인을 언로드한 후 다시 로드해야 합니다!", "必须先卸载并重新加载插件，更改才会生效！", "必須先卸載並重新載入外掛，變更才會生效！", "¡Debe descargar y volver a cargar los complementos para que los cambios surtan efecto!"],
"About Tarn": ["Über Tarn", "Om Tarn", "Tietoja Tarnista", "О программе Tarn", "Perihal Tarn", "Tarn 정보", "关于 Tarn", "關於 Tarn", "Acerca de Tarn"],
ABOUT: [
 "Die Tarn-Plattform bietet einen zuverlässigen, leistungsfähigen\nauf Plugins beruhenden Aufbau für industrielle\nSteuerungs- und Kommunikationsanwendungen." + ABOUT_TAIL,
 "Tarn-plattformen ger en pålitlig och snabb\nuppbyggnad med insticksprogram för industriella\nstyr- och kommunikationstillämpningar." + ABOUT_TAIL,
 "Tarn-alusta tarjoaa luotettavan ja tehokkaan\nlaajennuksiin perustuvan rakenteen teollisiin\nohjaus- ja tiedonsiirtosovelluksiin." + ABOUT_TAIL,
 "Платформа Tarn предоставляет надёжную и быструю\nмодульную архитектуру для промышленных\nприложений управления и связи." + ABOUT_TAIL,
 "Platform Tarn menyediakan reka bentuk berasaskan pemalam\nyang andal dan berprestasi tinggi untuk aplikasi\nkawalan dan komunikasi industri." + ABOUT_TAIL,
 "Tarn 플랫폼은 산업용 제어 및 통신 응용을 위한\n신뢰할 수 있는 고성능\n플러그인 기반 구조를 제공합니다." + ABOUT_TAIL,
 "Tarn 平台为工业控制和通信应用\n提供可靠、高性能的\n基于插件的设计。" + ABOUT_TAIL,
 "Tarn 平台為工業控制與通訊應用\n提供可靠、高效能的\n外掛式設計。" + ABOUT_TAIL,
 "La plataforma Tarn ofrece un diseño confiable y de alto\nrendimiento basado en complementos para aplicaciones\nindustriales de control y comunicación." + ABOUT_TAIL],
"Tarn plug-in platform for paper machine quality control": ["Tarn-Plugin-Plattform für die Qualitätsregelung von Papiermaschinen", "Tarn, plattform med insticksprogram för kvalitetsstyrning av pappersmaskiner", "Tarn-laajennusalusta paperikoneiden laadunsäätöön", "Модульная платформа Tarn для управления качеством на бумагоделательных машинах", "Platform pemalam Tarn untuk kawalan kualiti mesin kertas", "제지기 품질 제어를 위한 Tarn 플러그인 플랫폼", "用于纸机质量控制的 Tarn 插件平台", "用於紙機品質控制的 Tarn 外掛平台", "Plataforma de complementos Tarn para el control de calidad de máquinas de papel"],
"About Qt": ["Über Qt", "Om Qt", "Tietoja Qt:sta", "О Qt", "Perihal Qt", "Qt 정보", "关于 Qt", "關於 Qt", "Acerca de Qt"],
"Qt Version running is": ["Laufende Qt-Version:", "Qt-version som körs:", "Käytössä oleva Qt-versio:", "Используемая версия Qt:", "Versi Qt yang berjalan:", "실행 중인 Qt 버전:", "正在运行的 Qt 版本：", "執行中的 Qt 版本：", "Versión de Qt en uso:"],
"Col=[%1] ": ["Spalten=[%1] ", "Kol=[%1] ", "Sar=[%1] ", "Столб=[%1] ", "Lajur=[%1] ", "열=[%1] ", "列=[%1] ", "欄=[%1] ", "Col=[%1] "],
"Rows=[%1] ": ["Zeilen=[%1] ", "Rader=[%1] ", "Rivit=[%1] ", "Строк=[%1] ", "Baris=[%1] ", "행=[%1] ", "行=[%1] ", "列=[%1] ", "Filas=[%1] "],
"Publication": ["Publikation", "Publikation", "Julkaisu", "Публикация", "Penerbitan", "게시", "发布", "發布", "Publicación"],
"Description": ["Beschreibung", "Beskrivning", "Kuvaus", "Описание", "Keterangan", "설명", "描述", "描述", "Descripción"],
}

def fill(lang):
    path = "translations/tarn_%s.ts" % lang
    tree = ET.parse(path)
    missing = []
    for m in tree.getroot().iter("message"):
        src = m.find("source").text or ""
        tr = m.find("translation")
        if src in KEEP or lang == "en":
            text = src
        elif src in T:
            text = T[src][LANGS.index(lang)]
        else:
            missing.append(src)
            continue
        tr.text = text
        tr.attrib.pop("type", None)
    tree.write(path, encoding="utf-8", xml_declaration=True)
    return missing

ok = True
for lang in LANGS + ["en"]:
    missing = fill(lang)
    if missing:
        ok = False
        print(lang, "has no translation for", missing, file=sys.stderr)
sys.exit(0 if ok else 1)
