<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ms">
<context>
    <name>cdcontrol::CdControl</name>
    <message>
        <source>General CD Controller</source>
        <translation>Pengawal CD umum</translation>
    </message>
    <message>
        <source>+++ actuator zone #%1 at upper bending limit +++</source>
        <translation>+++ zon penggerak #%1 pada had lenturan atas +++</translation>
    </message>
    <message>
        <source>+++ actuator zone #%1 at lower bending limit +++</source>
        <translation>+++ zon penggerak #%1 pada had lenturan bawah +++</translation>
    </message>
    <message>
        <source>+++ actuator zone #%1 within bending limit +++</source>
        <translation>+++ zon penggerak #%1 dalam had lenturan +++</translation>
    </message>
</context>
<context>
    <name>cdcontrol::CdControlInstance</name>
    <message>
        <source>CD control setup data: number of actuator zones</source>
        <translation>Kawalan CD, data persediaan: bilangan zon penggerak</translation>
    </message>
    <message>
        <source>CD control setup data: number of databoxes from QCS</source>
        <translation>Kawalan CD, data persediaan: bilangan kotak data daripada QCS</translation>
    </message>
    <message>
        <source>CD control setup data: number of grade entries of grade table(s), default = 1</source>
        <translation>Kawalan CD, data persediaan: bilangan entri gred dalam jadual gred, lalai = 1</translation>
    </message>
    <message>
        <source>CD control setup data: CD contol actuator type: 0 moisture steam box, 1 moisture water spray, 2 moisture electrical IR, 3 moisture gas heating, 4 weight slice lip head box, 5 weight dilution head box, 6 caliper induction heating, 7 caliper air blow box</source>
        <translation>Kawalan CD, data persediaan: jenis penggerak kawalan CD: 0 kelembapan kotak stim, 1 kelembapan semburan air, 2 kelembapan IR elektrik, 3 kelembapan pemanasan gas, 4 berat kotak aliran bibir, 5 berat kotak aliran pencairan, 6 ketebalan pemanasan aruhan, 7 ketebalan kotak tiupan udara</translation>
    </message>
    <message>
        <source>CD control setup data: CD control control mode: 0 static CD control, 1 integrating CD control, 2 dynamic CD control</source>
        <translation>Kawalan CD, data persediaan: mod kawalan CD: 0 kawalan CD statik, 1 kawalan CD pengamiran, 2 kawalan CD dinamik</translation>
    </message>
    <message>
        <source>CD control actual data: actuator link heart beat of all its Ethernet / serial links, increments every actuator polling there is at least some valid communication on all appropriate actuator links</source>
        <translation>Kawalan CD, data semasa: denyutan pautan penggerak bagi semua pautan Ethernet / bersirinya, bertambah pada setiap tinjauan penggerak apabila terdapat sekurang-kurangnya sedikit komunikasi sah pada semua pautan penggerak berkenaan</translation>
    </message>
    <message>
        <source>CD control actual data: actuator link status OK telling there is at least some valid communication on all appropriate scanner links</source>
        <translation>Kawalan CD, data semasa: status pautan penggerak OK, menunjukkan terdapat sekurang-kurangnya sedikit komunikasi sah pada semua pautan pengimbas berkenaan</translation>
    </message>
    <message>
        <source>CD control actual data: scanner link heart beat of all its Ethernet / serial links, increments every actuator polling there is at least some valid communication on all appropriate scanner links</source>
        <translation>Kawalan CD, data semasa: denyutan pautan pengimbas bagi semua pautan Ethernet / bersirinya, bertambah pada setiap tinjauan penggerak apabila terdapat sekurang-kurangnya sedikit komunikasi sah pada semua pautan pengimbas berkenaan</translation>
    </message>
    <message>
        <source>CD control actual data: scanner link status OK telling there is at least some valid communication on all appropriate scanner links</source>
        <translation>Kawalan CD, data semasa: status pautan pengimbas OK, menunjukkan terdapat sekurang-kurangnya sedikit komunikasi sah pada semua pautan pengimbas berkenaan</translation>
    </message>
    <message>
        <source>CD control setup data: setup items required for this plugin</source>
        <translation>Kawalan CD, data persediaan: item persediaan yang diperlukan oleh pemalam ini</translation>
    </message>
    <message>
        <source>CD control actual data: machine speed of the paper / board machine at the reel [m/min,EU]</source>
        <translation>Kawalan CD, data semasa: kelajuan mesin kertas / papan di penggulung [m/min,EU]</translation>
    </message>
    <message>
        <source>CD control actual data: reel number given by the PPS/MIS or alike</source>
        <translation>Kawalan CD, data semasa: nombor gelendong daripada PPS/MIS atau seumpamanya</translation>
    </message>
    <message>
        <source>CD control actual data: reel turnup signal, active on rising edge 0-&gt;1</source>
        <translation>Kawalan CD, data semasa: isyarat pertukaran gelendong, aktif pada pinggir naik 0-&gt;1</translation>
    </message>
    <message>
        <source>CD control actual data: maximum number of scans of a reel to be accepted for the reel statistics</source>
        <translation>Kawalan CD, data semasa: bilangan maksimum imbasan satu gelendong yang diterima untuk statistik gelendong</translation>
    </message>
    <message>
        <source>CD control actual data: minimum number of scans of a reel to be accepted for the reel statistics</source>
        <translation>Kawalan CD, data semasa: bilangan minimum imbasan satu gelendong untuk diterima dalam statistik gelendong</translation>
    </message>
    <message>
        <source>CD control actual data: transport delay time of the paper / board machine due to transport through the machine [s]</source>
        <translation>Kawalan CD, data semasa: masa lengah pengangkutan mesin kertas / papan akibat pergerakan melalui mesin [s]</translation>
    </message>
    <message>
        <source>CD control actual data: remaining delay time of the paper / board machine due to transport through the machine [s]</source>
        <translation>Kawalan CD, data semasa: baki masa lengah mesin kertas / papan akibat pergerakan melalui mesin [s]</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile timeout flag for indicating sheet break condition</source>
        <translation>Kawalan CD, data semasa: bendera tamat masa profil pengimbas untuk menunjukkan keadaan putus helaian</translation>
    </message>
    <message>
        <source>CD control actual data: pressure difference between low and high consistency headers</source>
        <translation>Kawalan CD, data semasa: perbezaan tekanan antara pengepala ketekalan rendah dan tinggi</translation>
    </message>
    <message>
        <source>CD control actual data: measured dilution flow to low consistency header</source>
        <translation>Kawalan CD, data semasa: aliran pencairan terukur ke pengepala ketekalan rendah</translation>
    </message>
    <message>
        <source>CD control actual data: measured / calculated flow to high consistency header or total headbox flow</source>
        <translation>Kawalan CD, data semasa: aliran terukur / terkira ke pengepala ketekalan tinggi atau jumlah aliran kotak aliran</translation>
    </message>
    <message>
        <source>CD control actual data: flow ratio between low and high consistency headers</source>
        <translation>Kawalan CD, data semasa: nisbah aliran antara pengepala ketekalan rendah dan tinggi</translation>
    </message>
    <message>
        <source>CD control actual data: actuator system (beam..) has been retracted from web and thus not in operation anymore</source>
        <translation>Kawalan CD, data semasa: sistem penggerak (rasuk..) telah ditarik balik dari helaian dan tidak lagi beroperasi</translation>
    </message>
    <message>
        <source>CD control actual data: actuator breaker tripped, this applies mainly to air blow boxes and infrared heaters</source>
        <translation>Kawalan CD, data semasa: pemutus litar penggerak terpelantik, terutamanya berlaku pada kotak tiupan udara dan pemanas inframerah</translation>
    </message>
    <message>
        <source>CD control actual data: sum of all actuator responses across the web, all actuators moving by the same amount to the same direction</source>
        <translation>Kawalan CD, data semasa: jumlah semua respons penggerak merentasi helaian, semua penggerak bergerak sebanyak yang sama ke arah yang sama</translation>
    </message>
    <message>
        <source>CD control actual data: difference of all actuator responses across the web, all actuators moving by the same amount to the opposite directions</source>
        <translation>Kawalan CD, data semasa: perbezaan semua respons penggerak merentasi helaian, semua penggerak bergerak sebanyak yang sama ke arah yang bertentangan</translation>
    </message>
    <message>
        <source>CD control actual data: statistics information of the actuator response array</source>
        <translation>Kawalan CD, data semasa: maklumat statistik tatasusunan respons penggerak</translation>
    </message>
    <message>
        <source>CD control actual data: array holding the actuator response function</source>
        <translation>Kawalan CD, data semasa: tatasusunan yang menyimpan fungsi respons penggerak</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of the relative shrinkage profile across the web [%]</source>
        <translation>Kawalan CD, data semasa: maklumat statistik profil pengecutan relatif merentasi helaian [%]</translation>
    </message>
    <message>
        <source>CD control actual data: relative shrinkage profile across the web [%]</source>
        <translation>Kawalan CD, data semasa: profil pengecutan relatif merentasi helaian [%]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator setpoint array holding the real setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>Kawalan CD, data semasa: maklumat statistik tatasusunan titik set penggerak yang menyimpan kedudukan titik set sebenar semua zon penggerak CD merentasi helaian [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator setpoint array holding the real setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>Kawalan CD, data semasa: tatasusunan titik set penggerak yang menyimpan kedudukan titik set sebenar semua zon penggerak CD merentasi helaian [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator setpoint array holding the setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>Kawalan CD, data semasa: maklumat statistik tatasusunan titik set penggerak yang menyimpan kedudukan titik set semua zon penggerak CD merentasi helaian [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator setpoint array holding the setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>Kawalan CD, data semasa: tatasusunan titik set penggerak yang menyimpan kedudukan titik set semua zon penggerak CD merentasi helaian [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator feedback array holding the real feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>Kawalan CD, data semasa: maklumat statistik tatasusunan maklum balas penggerak yang menyimpan kedudukan maklum balas sebenar semua zon penggerak CD merentasi helaian [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator feedback array holding the real feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>Kawalan CD, data semasa: tatasusunan maklum balas penggerak yang menyimpan kedudukan maklum balas sebenar semua zon penggerak CD merentasi helaian [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator feedback array holding the feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>Kawalan CD, data semasa: maklumat statistik tatasusunan maklum balas penggerak yang menyimpan kedudukan maklum balas semua zon penggerak CD merentasi helaian [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator feedback array holding the feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>Kawalan CD, data semasa: tatasusunan maklum balas penggerak yang menyimpan kedudukan maklum balas semua zon penggerak CD merentasi helaian [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator feedback history holding the history of feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>Kawalan CD, data semasa: sejarah maklum balas penggerak yang menyimpan sejarah kedudukan maklum balas semua zon penggerak CD merentasi helaian [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator array holding the calculated slice lip geometry based on the positions of all CD actuator zones across the web [EU]</source>
        <translation>Kawalan CD, data semasa: tatasusunan penggerak yang menyimpan geometri bibir kotak aliran terkira berdasarkan kedudukan semua zon penggerak CD merentasi helaian [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator array holding the calculated slice lip bending based on the positions of all CD actuator zones across the web [EU]</source>
        <translation>Kawalan CD, data semasa: tatasusunan penggerak yang menyimpan lenturan bibir kotak aliran terkira berdasarkan kedudukan semua zon penggerak CD merentasi helaian [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: values for actuator zone in local mode array, true = local, false = any other mode</source>
        <translation>Kawalan CD, data semasa: nilai tatasusunan zon penggerak dalam mod setempat, true = setempat, false = mod lain</translation>
    </message>
    <message>
        <source>CD control actual data: values of actuator zone status array, bit0 = zone disabled, bit1 = zone failure, bit2 = positioning error, bit3 = spare error, bit4/5 = upper/lower actuator limit, bit6/7 = upper/lower control limit, bit8/9 = upper/lower bend limit</source>
        <translation>Kawalan CD, data semasa: nilai tatasusunan status zon penggerak, bit0 = zon dinyahdayakan, bit1 = kegagalan zon, bit2 = ralat kedudukan, bit3 = ralat simpanan, bit4/5 = had atas/bawah penggerak, bit6/7 = had atas/bawah kawalan, bit8/9 = had atas/bawah lenturan</translation>
    </message>
    <message>
        <source>CD control actual data: values of real actuator zone status array, 0 = zone OK, bit1 = zone FAILED, bit2 = zone POSERROR</source>
        <translation>Kawalan CD, data semasa: nilai tatasusunan status sebenar zon penggerak, 0 = zon OK, bit1 = zon FAILED, bit2 = zon POSERROR</translation>
    </message>
    <message>
        <source>CD control actual data: history of actuator zone status array, bit0 = zone disabled, bit1 = zone failure, bit2 = positioning error, bit3 = spare error, bit4/5 = upper/lower actuator limit, bit6/7 = upper/lower control limit, bit8/9 = upper/lower bend limit</source>
        <translation>Kawalan CD, data semasa: sejarah tatasusunan status zon penggerak, bit0 = zon dinyahdayakan, bit1 = kegagalan zon, bit2 = ralat kedudukan, bit3 = ralat simpanan, bit4/5 = had atas/bawah penggerak, bit6/7 = had atas/bawah kawalan, bit8/9 = had atas/bawah lenturan</translation>
    </message>
    <message>
        <source>CD control actual data: history of actuator zone mode array, 0 = auto, 1 = remote, 2 = manual, 3 = local</source>
        <translation>Kawalan CD, data semasa: sejarah tatasusunan mod zon penggerak, 0 = auto, 1 = jauh, 2 = manual, 3 = setempat</translation>
    </message>
    <message>
        <source>CD control setup data: texts to describe each of the stored actuator setpoint arrays, will be displayed to describe the selected stored actuator setpoint array</source>
        <translation>Kawalan CD, data persediaan: teks untuk menerangkan setiap tatasusunan titik set penggerak yang disimpan, dipaparkan untuk menerangkan tatasusunan titik set tersimpan yang dipilih</translation>
    </message>
    <message>
        <source>CD control setup data: index into mapped target profile array, for addressing one out of many target profiles</source>
        <translation>Kawalan CD, data persediaan: indeks ke dalam tatasusunan profil sasaran terpeta, untuk memilih satu daripada banyak profil sasaran</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of stored actuator setpoint array holding the stored actuator setpoints used for backup / recovery</source>
        <translation>Kawalan CD, data semasa: maklumat statistik tatasusunan titik set penggerak tersimpan yang menyimpan titik set penggerak untuk sandaran / pemulihan</translation>
    </message>
    <message>
        <source>CD control actual data: stored actuator setpoint array holding the stored actuator setpoints used for backup / recovery</source>
        <translation>Kawalan CD, data semasa: tatasusunan titik set penggerak tersimpan yang menyimpan titik set penggerak untuk sandaran / pemulihan</translation>
    </message>
    <message>
        <source>CD control actual data: load setpoints from selected stored actuator setpoint array</source>
        <translation>Kawalan CD, data semasa: muatkan titik set daripada tatasusunan titik set penggerak tersimpan yang dipilih</translation>
    </message>
    <message>
        <source>CD control actual data: save setpoints to selected stored actuator setpoint array</source>
        <translation>Kawalan CD, data semasa: simpan titik set ke dalam tatasusunan titik set penggerak tersimpan yang dipilih</translation>
    </message>
    <message>
        <source>CD control actual data: scanner position telling where the scanner is actually scanning</source>
        <translation>Kawalan CD, data semasa: kedudukan pengimbas yang menunjukkan di mana pengimbas sedang mengimbas</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile raw array holding the raw scanner measurement values of the appropriate sensor across the web</source>
        <translation>Kawalan CD, data semasa: tatasusunan mentah profil pengimbas yang menyimpan nilai ukuran mentah pengimbas bagi penderia berkenaan merentasi helaian</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile raw flags holding the information about validity of individual databoxes of the appropriate sensor across the web, 0 = valid</source>
        <translation>Kawalan CD, data semasa: bendera mentah profil pengimbas yang menyimpan maklumat kesahan setiap kotak data penderia berkenaan merentasi helaian, 0 = sah</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile validity information telling the scanner (raw) profile data is valid and usable</source>
        <translation>Kawalan CD, data semasa: maklumat kesahan profil pengimbas yang menunjukkan data profil (mentah) pengimbas sah dan boleh digunakan</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile #2 raw array holding the raw scanner measurement values of the appropriate sensor across the web</source>
        <translation>Kawalan CD, data semasa: tatasusunan mentah profil pengimbas #2 yang menyimpan nilai ukuran mentah pengimbas bagi penderia berkenaan merentasi helaian</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile #2 raw flags holding the information about validity of individual databoxes of the appropriate sensor across the web, 0 = valid</source>
        <translation>Kawalan CD, data semasa: bendera mentah profil pengimbas #2 yang menyimpan maklumat kesahan setiap kotak data penderia berkenaan merentasi helaian, 0 = sah</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile #2 validity information telling the scanner (raw) profile data is valid and usable</source>
        <translation>Kawalan CD, data semasa: maklumat kesahan profil pengimbas #2 yang menunjukkan data profil (mentah) pengimbas sah dan boleh digunakan</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of scanner profile array holding the scanner measurement values of the appropriate sensor across the web</source>
        <translation>Kawalan CD, data semasa: maklumat statistik tatasusunan profil pengimbas yang menyimpan nilai ukuran pengimbas bagi penderia berkenaan merentasi helaian</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile array holding the scanner measurement values of the appropriate sensor across the web</source>
        <translation>Kawalan CD, data semasa: tatasusunan profil pengimbas yang menyimpan nilai ukuran pengimbas bagi penderia berkenaan merentasi helaian</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile history holding the history of scanner measurement values of the appropriate sensor across the web</source>
        <translation>Kawalan CD, data semasa: sejarah profil pengimbas yang menyimpan sejarah nilai ukuran pengimbas bagi penderia berkenaan merentasi helaian</translation>
    </message>
    <message>
        <source>CD control actual data: adjusted scanner profile array holding the scanner measurement values minus the target profile of the appropriate sensor across the web</source>
        <translation>Kawalan CD, data semasa: tatasusunan profil pengimbas terlaras yang menyimpan nilai ukuran pengimbas tolak profil sasaran bagi penderia berkenaan merentasi helaian</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile 2D statistics of the scanner measurement values of the appropriate sensor across the web</source>
        <translation>Kawalan CD, data semasa: statistik 2D profil pengimbas bagi nilai ukuran pengimbas penderia berkenaan merentasi helaian</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile 2D statistics history of the scanner measurement values of the appropriate sensor across the web</source>
        <translation>Kawalan CD, data semasa: sejarah statistik 2D profil pengimbas bagi nilai ukuran pengimbas penderia berkenaan merentasi helaian</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of filtered profile array holding the filtered values of the appropriate sensor across the web</source>
        <translation>Kawalan CD, data semasa: maklumat statistik tatasusunan profil tertapis yang menyimpan nilai tertapis penderia berkenaan merentasi helaian</translation>
    </message>
    <message>
        <source>CD control actual data: filtered profile array holding the filtered values of the appropriate sensor across the web</source>
        <translation>Kawalan CD, data semasa: tatasusunan profil tertapis yang menyimpan nilai tertapis penderia berkenaan merentasi helaian</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of mapped profile array holding the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>Kawalan CD, data semasa: maklumat statistik tatasusunan profil terpeta yang menyimpan nilai terpeta (dan tertapis..) penderia berkenaan merentasi helaian</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile array holding the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>Kawalan CD, data semasa: tatasusunan profil terpeta yang menyimpan nilai terpeta (dan tertapis..) penderia berkenaan merentasi helaian</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile history holding the history of the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>Kawalan CD, data semasa: sejarah profil terpeta yang menyimpan sejarah nilai terpeta (dan tertapis..) penderia berkenaan merentasi helaian</translation>
    </message>
    <message>
        <source>CD control actual data: adjusted mapped profile array holding the mapped (and filtered..) values minus the target profile of the appropriate sensor across the web</source>
        <translation>Kawalan CD, data semasa: tatasusunan profil terpeta terlaras yang menyimpan nilai terpeta (dan tertapis..) tolak profil sasaran bagi penderia berkenaan merentasi helaian</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile 2D statistics of the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>Kawalan CD, data semasa: statistik 2D profil terpeta bagi nilai terpeta (dan tertapis..) penderia berkenaan merentasi helaian</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile 2D statistics history of the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>Kawalan CD, data semasa: sejarah statistik 2D profil terpeta bagi nilai terpeta (dan tertapis..) penderia berkenaan merentasi helaian</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of mapped error profile array holding the mapped (and filtered..) values of the error profile used for CD controls</source>
        <translation>Kawalan CD, data semasa: maklumat statistik tatasusunan profil ralat terpeta yang menyimpan nilai terpeta (dan tertapis..) profil ralat yang digunakan untuk kawalan CD</translation>
    </message>
    <message>
        <source>CD control actual data: mapped error profile array holding the mapped (and filtered..) values of the error profile used for CD controls</source>
        <translation>Kawalan CD, data semasa: tatasusunan profil ralat terpeta yang menyimpan nilai terpeta (dan tertapis..) profil ralat yang digunakan untuk kawalan CD</translation>
    </message>
    <message>
        <source>CD control setup data: texts to describe each of the mapped target profiles, will be displayed to describe the selected target profile</source>
        <translation>Kawalan CD, data persediaan: teks untuk menerangkan setiap profil sasaran terpeta, dipaparkan untuk menerangkan profil sasaran yang dipilih</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of mapped target profile array holding the mapped target profile used for CD controls</source>
        <translation>Kawalan CD, data semasa: maklumat statistik tatasusunan profil sasaran terpeta yang menyimpan profil sasaran terpeta untuk kawalan CD</translation>
    </message>
    <message>
        <source>CD control actual data: mapped target profile array holding the mapped target profile used for CD controls</source>
        <translation>Kawalan CD, data semasa: tatasusunan profil sasaran terpeta yang menyimpan profil sasaran terpeta untuk kawalan CD</translation>
    </message>
    <message>
        <source>CD control actual data: clear mapped target profile array, e.g. reset all its actual data to 0</source>
        <translation>Kawalan CD, data semasa: kosongkan tatasusunan profil sasaran terpeta, iaitu tetapkan semula semua data semasanya kepada 0</translation>
    </message>
    <message>
        <source>CD control actual data: sample mapped target profile array, e.g. take a snapshot of the actual mapped profile and take it for the new target</source>
        <translation>Kawalan CD, data semasa: sampel tatasusunan profil sasaran terpeta, iaitu ambil syot kilat profil terpeta semasa dan gunakannya sebagai sasaran baharu</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control target profile array holding the target profile used for CD controls</source>
        <translation>Kawalan CD, data semasa: maklumat statistik tatasusunan profil sasaran kawalan CD yang menyimpan profil sasaran untuk kawalan CD</translation>
    </message>
    <message>
        <source>CD control actual data: CD control target profile array holding the target profile used for CD controls</source>
        <translation>Kawalan CD, data semasa: tatasusunan profil sasaran kawalan CD yang menyimpan profil sasaran untuk kawalan CD</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control error profile array holding the actual error profile before the current control action</source>
        <translation>Kawalan CD, data semasa: maklumat statistik tatasusunan profil ralat kawalan CD yang menyimpan profil ralat semasa sebelum tindakan kawalan semasa</translation>
    </message>
    <message>
        <source>CD control actual data: CD control error profile array holding the actual error profile before the current control action</source>
        <translation>Kawalan CD, data semasa: tatasusunan profil ralat kawalan CD yang menyimpan profil ralat semasa sebelum tindakan kawalan semasa</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control position delta array holding the actuator position changes due to the current control action</source>
        <translation>Kawalan CD, data semasa: maklumat statistik tatasusunan delta kedudukan kawalan CD yang menyimpan perubahan kedudukan penggerak akibat tindakan kawalan semasa</translation>
    </message>
    <message>
        <source>CD control actual data: CD control position delta array holding the actuator position changes due to the current control action</source>
        <translation>Kawalan CD, data semasa: tatasusunan delta kedudukan kawalan CD yang menyimpan perubahan kedudukan penggerak akibat tindakan kawalan semasa</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control remaining error array holding the error profile which is expected to remain after the current control action</source>
        <translation>Kawalan CD, data semasa: maklumat statistik tatasusunan baki ralat kawalan CD yang menyimpan profil ralat yang dijangka kekal selepas tindakan kawalan semasa</translation>
    </message>
    <message>
        <source>CD control actual data: CD control remaining error array holding the error profile which is expected to remain after the current control action</source>
        <translation>Kawalan CD, data semasa: tatasusunan baki ralat kawalan CD yang menyimpan profil ralat yang dijangka kekal selepas tindakan kawalan semasa</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control model delta array holding the expected sensor changes due to the current control action</source>
        <translation>Kawalan CD, data semasa: maklumat statistik tatasusunan delta model kawalan CD yang menyimpan perubahan penderia yang dijangka akibat tindakan kawalan semasa</translation>
    </message>
    <message>
        <source>CD control actual data: CD control model delta array holding the expected sensor changes due to the current control action</source>
        <translation>Kawalan CD, data semasa: tatasusunan delta model kawalan CD yang menyimpan perubahan penderia yang dijangka akibat tindakan kawalan semasa</translation>
    </message>
    <message>
        <source>CD control actual data: CD control model delta filtered array holding the expected filtered sensor changes due to the current control action</source>
        <translation>Kawalan CD, data semasa: tatasusunan delta model tertapis kawalan CD yang menyimpan perubahan penderia tertapis yang dijangka akibat tindakan kawalan semasa</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control sensor delta array holding the actual sensor changes due to the current control action</source>
        <translation>Kawalan CD, data semasa: maklumat statistik tatasusunan delta penderia kawalan CD yang menyimpan perubahan penderia sebenar akibat tindakan kawalan semasa</translation>
    </message>
    <message>
        <source>CD control actual data: CD control sensor delta array holding the actual sensor changes due to the current control action</source>
        <translation>Kawalan CD, data semasa: tatasusunan delta penderia kawalan CD yang menyimpan perubahan penderia sebenar akibat tindakan kawalan semasa</translation>
    </message>
    <message>
        <source>CD control actual data: CD control sensor delta filtered array holding the actual filtered sensor changes due to the current control action</source>
        <translation>Kawalan CD, data semasa: tatasusunan delta penderia tertapis kawalan CD yang menyimpan perubahan penderia tertapis sebenar akibat tindakan kawalan semasa</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation weight array holding the actual weighting profile of the filtered model and sensor delta arrays</source>
        <translation>Kawalan CD, data semasa: tatasusunan pemberat korelasi kawalan CD yang menyimpan profil pemberat semasa bagi tatasusunan delta model dan penderia yang tertapis</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient array holding the correlation coefficients for sensor and model data cross correlation</source>
        <translation>Kawalan CD, data semasa: tatasusunan pekali korelasi kawalan CD yang menyimpan pekali korelasi silang data penderia dan model</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation clear all correlation coefficient calculation trends</source>
        <translation>Kawalan CD, data semasa: korelasi kawalan CD: kosongkan semua trend pengiraan pekali korelasi</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation calculation time stamp holding the trend axis for the correlation coefficient being identified</source>
        <translation>Kawalan CD, data semasa: cap masa pengiraan korelasi kawalan CD yang menyimpan paksi trend bagi pekali korelasi yang sedang dikenal pasti</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the correlation coefficient being identified</source>
        <translation>Kawalan CD, data semasa: hasil pengiraan pekali korelasi kawalan CD yang menyimpan trend pekali korelasi yang sedang dikenal pasti</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the lower raw databox being identified</source>
        <translation>Kawalan CD, data semasa: hasil pengiraan pekali korelasi kawalan CD yang menyimpan trend kotak data mentah bawah yang sedang dikenal pasti</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the lower filtered databox being identified</source>
        <translation>Kawalan CD, data semasa: hasil pengiraan pekali korelasi kawalan CD yang menyimpan trend kotak data tertapis bawah yang sedang dikenal pasti</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the upper raw databox being identified</source>
        <translation>Kawalan CD, data semasa: hasil pengiraan pekali korelasi kawalan CD yang menyimpan trend kotak data mentah atas yang sedang dikenal pasti</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the upper filtered databox being identified</source>
        <translation>Kawalan CD, data semasa: hasil pengiraan pekali korelasi kawalan CD yang menyimpan trend kotak data tertapis atas yang sedang dikenal pasti</translation>
    </message>
    <message>
        <source>CD control actual data: value of the CD control counter, normally counting down and then relaoding to the advised filter depth</source>
        <translation>Kawalan CD, data semasa: nilai pembilang kawalan CD, biasanya membilang menurun lalu dimuat semula kepada kedalaman penapis yang disyorkan</translation>
    </message>
    <message>
        <source>CD control actual data: value of the CD control adaptive gain telling how much actuators position change will be caused by a sensor value change</source>
        <translation>Kawalan CD, data semasa: nilai gandaan adaptif kawalan CD yang menunjukkan berapa banyak perubahan kedudukan penggerak disebabkan oleh perubahan nilai penderia</translation>
    </message>
    <message>
        <source>CD control actual data: Impact feedbacks holding the position feedbacks of all CD actuator zones across the web [%,EU]</source>
        <translation>Kawalan CD, data semasa: maklum balas Impact yang menyimpan maklum balas kedudukan semua zon penggerak CD merentasi helaian [%,EU]</translation>
    </message>
    <message>
        <source>CD control actual data: Impact setpoints holding the position setpoints of all CD actuator zones across the web [%,EU]</source>
        <translation>Kawalan CD, data semasa: titik set Impact yang menyimpan titik set kedudukan semua zon penggerak CD merentasi helaian [%,EU]</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone modes of all CD actuator zones across the web, 0 = false = AUTO, 1 = true = MANUAL</source>
        <translation>Kawalan CD, data semasa: mod zon Impact bagi semua zon penggerak CD merentasi helaian, 0 = false = AUTO, 1 = true = MANUAL</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone status of all CD actuator zones across the web, 0 = false = OK, 1 = true = FAILED</source>
        <translation>Kawalan CD, data semasa: status zon Impact bagi semua zon penggerak CD merentasi helaian, 0 = false = OK, 1 = true = FAILED</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone open circuit of all CD actuator zones across the web, 0 = false = OK, 1 = true = OPEN CIRCUIT</source>
        <translation>Kawalan CD, data semasa: litar terbuka zon Impact bagi semua zon penggerak CD merentasi helaian, 0 = false = OK, 1 = true = OPEN CIRCUIT</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone short circuit of all CD actuator zones across the web, 0 = false = OK, 1 = true = SHORT CIRCUIT</source>
        <translation>Kawalan CD, data semasa: litar pintas zon Impact bagi semua zon penggerak CD merentasi helaian, 0 = false = OK, 1 = true = SHORT CIRCUIT</translation>
    </message>
    <message>
        <source>CD control setup data: verbose level for debug messages: 0 quiet, 1 normal, 2 extensive</source>
        <translation>Kawalan CD, data persediaan: tahap keterperincian mesej nyahpepijat: 0 senyap, 1 biasa, 2 terperinci</translation>
    </message>
    <message>
        <source>CD control setup data: name of this Tarn product</source>
        <translation>Kawalan CD, data persediaan: nama produk Tarn ini</translation>
    </message>
    <message>
        <source>CD control setup data: name of this customer specific installation</source>
        <translation>Kawalan CD, data persediaan: nama pemasangan khusus pelanggan ini</translation>
    </message>
    <message>
        <source>CD control setup data: length of web from actuator to scanner [m,EU]</source>
        <translation>Kawalan CD, data persediaan: panjang helaian dari penggerak ke pengimbas [m,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: flow ratio calculation mode, 0 = pressure diff., 1 = flow ratio LC / HC, 2 = flow ratio LC / HEADBOX, 3 = flow ratio %</source>
        <translation>Kawalan CD, data persediaan: mod pengiraan nisbah aliran, 0 = perbezaan tekanan, 1 = nisbah aliran LC / HC, 2 = nisbah aliran LC / HEADBOX, 3 = nisbah aliran %</translation>
    </message>
    <message>
        <source>CD control setup data: flow ratio reference automatically holding the flow ratio when relative gain got set</source>
        <translation>Kawalan CD, data persediaan: rujukan nisbah aliran yang secara automatik menyimpan nisbah aliran semasa gandaan relatif ditetapkan</translation>
    </message>
    <message>
        <source>CD control setup data: low side zone used for a bump test</source>
        <translation>Kawalan CD, data persediaan: zon sebelah bawah untuk ujian langkah</translation>
    </message>
    <message>
        <source>CD control setup data: high side zone used for a bump test</source>
        <translation>Kawalan CD, data persediaan: zon sebelah atas untuk ujian langkah</translation>
    </message>
    <message>
        <source>CD control setup data: low side response databox of a bump test</source>
        <translation>Kawalan CD, data persediaan: kotak data respons sebelah bawah bagi ujian langkah</translation>
    </message>
    <message>
        <source>CD control setup data: high side response databox of a bump test</source>
        <translation>Kawalan CD, data persediaan: kotak data respons sebelah atas bagi ujian langkah</translation>
    </message>
    <message>
        <source>CD control setup data: actuator relative gain = actuator zone change related to profile change, both given in appropriate engineering units</source>
        <translation>Kawalan CD, data persediaan: gandaan relatif penggerak = perubahan zon penggerak berbanding perubahan profil, kedua-duanya dalam unit kejuruteraan berkenaan</translation>
    </message>
    <message>
        <source>CD control setup data: actuator gain reference automatically holding the profile average when relative gain got set</source>
        <translation>Kawalan CD, data persediaan: rujukan gandaan penggerak yang secara automatik menyimpan purata profil semasa gandaan relatif ditetapkan</translation>
    </message>
    <message>
        <source>CD control setup data: relative width of actuator zone response, e.g. if the width of one actuator zone is 4&quot;, and the total width of the response on the web is 12&quot;, then the response width will be 3.0</source>
        <translation>Kawalan CD, data persediaan: lebar relatif respons zon penggerak, cth. jika lebar satu zon penggerak ialah 4&quot; dan jumlah lebar respons pada helaian ialah 12&quot;, maka lebar respons ialah 3.0</translation>
    </message>
    <message>
        <source>CD control setup data: mode for actuator zone response curve generation, mode = 0 uses a cosine function, mode = 1 uses a specially tailored polynome function</source>
        <translation>Kawalan CD, data persediaan: mod penjanaan lengkung respons zon penggerak, mode = 0 menggunakan fungsi kosinus, mode = 1 menggunakan fungsi polinomial yang disesuaikan khas</translation>
    </message>
    <message>
        <source>CD control setup data: physical width of an actuator zone [mm,EU]</source>
        <translation>Kawalan CD, data persediaan: lebar fizikal satu zon penggerak [mm,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: physical width of a single databox [mm,EU]</source>
        <translation>Kawalan CD, data persediaan: lebar fizikal satu kotak data [mm,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: width of an edge actuator zone relative to a normal actuator zone [%]</source>
        <translation>Kawalan CD, data persediaan: lebar zon penggerak tepi berbanding zon penggerak biasa [%]</translation>
    </message>
    <message>
        <source>CD control setup data: number of edge actuator zones per side with different width</source>
        <translation>Kawalan CD, data persediaan: bilangan zon penggerak tepi bagi setiap sisi yang berlainan lebar</translation>
    </message>
    <message>
        <source>CD control setup data: order of polynome for smoothing the shrinkage</source>
        <translation>Kawalan CD, data persediaan: peringkat polinomial untuk melicinkan pengecutan</translation>
    </message>
    <message>
        <source>CD control setup data: relative shrinkage at the edges of the web</source>
        <translation>Kawalan CD, data persediaan: pengecutan relatif di tepi helaian</translation>
    </message>
    <message>
        <source>CD control setup data: number of grade models of model prameter tables, default = 1</source>
        <translation>Kawalan CD, data persediaan: bilangan model gred dalam jadual parameter model, lalai = 1</translation>
    </message>
    <message>
        <source>CD control setup data: grade code table keeping the grade codes of all possible grades</source>
        <translation>Kawalan CD, data persediaan: jadual kod gred yang menyimpan kod gred bagi semua gred yang mungkin</translation>
    </message>
    <message>
        <source>CD control setup data: grade enable models table telling which of the models are enabled</source>
        <translation>Kawalan CD, data persediaan: jadual pendayaan model gred yang menunjukkan model mana yang didayakan</translation>
    </message>
    <message>
        <source>CD control setup data: grade general (index) table holding the indices to the general models for all possible grades</source>
        <translation>Kawalan CD, data persediaan: jadual (indeks) umum gred yang menyimpan indeks ke model umum bagi semua gred yang mungkin</translation>
    </message>
    <message>
        <source>CD control setup data: grade response (index) table holding the indices to the response models for all possible grades</source>
        <translation>Kawalan CD, data persediaan: jadual (indeks) respons gred yang menyimpan indeks ke model respons bagi semua gred yang mungkin</translation>
    </message>
    <message>
        <source>CD control setup data: grade mapping (index) table holding the indices to the mapping models for all possible grades</source>
        <translation>Kawalan CD, data persediaan: jadual (indeks) pemetaan gred yang menyimpan indeks ke model pemetaan bagi semua gred yang mungkin</translation>
    </message>
    <message>
        <source>CD control setup data: grade general model table holding the parameters of all general models</source>
        <translation>Kawalan CD, data persediaan: jadual model umum gred yang menyimpan parameter semua model umum</translation>
    </message>
    <message>
        <source>CD control setup data: grade response model table holding the parameters of all response models</source>
        <translation>Kawalan CD, data persediaan: jadual model respons gred yang menyimpan parameter semua model respons</translation>
    </message>
    <message>
        <source>CD control setup data: grade mapping model table holding the parameters of all mapping models</source>
        <translation>Kawalan CD, data persediaan: jadual model pemetaan gred yang menyimpan parameter semua model pemetaan</translation>
    </message>
    <message>
        <source>CD control setup data: grade general index holding the current index to the general model table</source>
        <translation>Kawalan CD, data persediaan: indeks umum gred yang menyimpan indeks semasa ke jadual model umum</translation>
    </message>
    <message>
        <source>CD control setup data: grade response index holding the current index to the response model table</source>
        <translation>Kawalan CD, data persediaan: indeks respons gred yang menyimpan indeks semasa ke jadual model respons</translation>
    </message>
    <message>
        <source>CD control setup data: grade mapping index holding the current index to the mapping model table</source>
        <translation>Kawalan CD, data persediaan: indeks pemetaan gred yang menyimpan indeks semasa ke jadual model pemetaan</translation>
    </message>
    <message>
        <source>CD control setup data: grade current index into grade table(s), default = 0</source>
        <translation>Kawalan CD, data persediaan: indeks gred semasa ke dalam jadual gred, lalai = 0</translation>
    </message>
    <message>
        <source>CD control setup data: grade current code to automatically select an index of the grade table(s)</source>
        <translation>Kawalan CD, data persediaan: kod gred semasa untuk memilih indeks jadual gred secara automatik</translation>
    </message>
    <message>
        <source>CD control setup data: scanner profile timeout for sheet break detection, 0 disables [s]</source>
        <translation>Kawalan CD, data persediaan: tamat masa profil pengimbas untuk pengesanan putus helaian, 0 menyahdayakan [s]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum scanner profile average and individual profile values [EU]</source>
        <translation>Kawalan CD, data persediaan: nilai purata dan nilai individu maksimum profil pengimbas [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum scanner profile average and individual profile values [EU]</source>
        <translation>Kawalan CD, data persediaan: nilai purata dan nilai individu minimum profil pengimbas [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum acceptable relative 2-sigma value for scanner profile [%]</source>
        <translation>Kawalan CD, data persediaan: nilai 2-sigma relatif maksimum yang boleh diterima bagi profil pengimbas [%]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum acceptable width of scanner profile in percent of total [%]</source>
        <translation>Kawalan CD, data persediaan: lebar minimum yang boleh diterima bagi profil pengimbas dalam peratus daripada jumlah [%]</translation>
    </message>
    <message>
        <source>CD control setup data: edge limit for automatic detection of scanner edges out of the raw data</source>
        <translation>Kawalan CD, data persediaan: had tepi untuk pengesanan automatik tepi pengimbas daripada data mentah</translation>
    </message>
    <message>
        <source>CD control setup data: reverse orientation of scanner profile</source>
        <translation>Kawalan CD, data persediaan: songsangkan orientasi profil pengimbas</translation>
    </message>
    <message>
        <source>CD control setup data: mixing with continuous weighting of scanner profile #1 and #2, 0 means all #1, 1 means all #2</source>
        <translation>Kawalan CD, data persediaan: campuran dengan pemberat berterusan bagi profil pengimbas #1 dan #2, 0 bermakna semua #1, 1 bermakna semua #2</translation>
    </message>
    <message>
        <source>CD control setup data: profile average value for scanner simulation [EU]</source>
        <translation>Kawalan CD, data persediaan: nilai purata profil untuk simulasi pengimbas [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: number of edge databoxes forced to zero for scanner simulation profile</source>
        <translation>Kawalan CD, data persediaan: bilangan kotak data tepi yang dipaksa menjadi sifar bagi profil simulasi pengimbas</translation>
    </message>
    <message>
        <source>CD control setup data: random noise value for scanner simulation [EU]</source>
        <translation>Kawalan CD, data persediaan: nilai hingar rawak untuk simulasi pengimbas [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: random walk value for scanner simulation [EU]</source>
        <translation>Kawalan CD, data persediaan: nilai jalan rawak untuk simulasi pengimbas [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: random bump value for scanner simulation [EU]</source>
        <translation>Kawalan CD, data persediaan: nilai lonjakan rawak untuk simulasi pengimbas [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: lower side response databox offset for the simulation model</source>
        <translation>Kawalan CD, data persediaan: ofset kotak data respons sebelah bawah untuk model simulasi</translation>
    </message>
    <message>
        <source>CD control setup data: upper side response databox offset for the simulation model</source>
        <translation>Kawalan CD, data persediaan: ofset kotak data respons sebelah atas untuk model simulasi</translation>
    </message>
    <message>
        <source>CD control setup data: scanner simulation cycle time for test of cdcontrol [sec + fraction], 0 disables simulation</source>
        <translation>Kawalan CD, data persediaan: masa kitaran simulasi pengimbas untuk ujian cdcontrol [saat + pecahan], 0 menyahdayakan simulasi</translation>
    </message>
    <message>
        <source>CD control setup data: initialization of CD control simulation scanner profiles and actuator positions</source>
        <translation>Kawalan CD, data persediaan: pengawalan profil pengimbas dan kedudukan penggerak simulasi kawalan CD</translation>
    </message>
    <message>
        <source>CD control setup data: mapping of the actuator zones to the QCS databoxes</source>
        <translation>Kawalan CD, data persediaan: pemetaan zon penggerak kepada kotak data QCS</translation>
    </message>
    <message>
        <source>CD control setup data: calculation of the CD control mapping, triggered by changing the value from 0 to 1, typically accomplished by pressing a push button</source>
        <translation>Kawalan CD, data persediaan: pengiraan pemetaan kawalan CD, dicetuskan dengan menukar nilai dari 0 kepada 1, biasanya dengan menekan butang</translation>
    </message>
    <message>
        <source>CD control setup data: maximum actuator position [%,EU]</source>
        <translation>Kawalan CD, data persediaan: kedudukan maksimum penggerak [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum actuator position [%,EU]</source>
        <translation>Kawalan CD, data persediaan: kedudukan minimum penggerak [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum position for all actuators if CD control is active [%,EU]</source>
        <translation>Kawalan CD, data persediaan: kedudukan maksimum bagi semua penggerak jika kawalan CD aktif [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum position for all actuators if CD control is active [%,EU]</source>
        <translation>Kawalan CD, data persediaan: kedudukan minimum bagi semua penggerak jika kawalan CD aktif [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: average position for all actuators if CD control is active [%,EU]</source>
        <translation>Kawalan CD, data persediaan: kedudukan purata bagi semua penggerak jika kawalan CD aktif [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: deadband for actuator positioning [%,EU]</source>
        <translation>Kawalan CD, data persediaan: jalur mati untuk pengedudukan penggerak [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum position difference between adjacent actuator zones [%,EU], 0 disables this feature (default)</source>
        <translation>Kawalan CD, data persediaan: perbezaan kedudukan maksimum antara zon penggerak bersebelahan [%,EU], 0 menyahdayakan ciri ini (lalai)</translation>
    </message>
    <message>
        <source>CD control setup data: maximum bending of slice lip at any actuator zone [%,EU], 0 disables this feature (default)</source>
        <translation>Kawalan CD, data persediaan: lenturan maksimum bibir kotak aliran pada mana-mana zon penggerak [%,EU], 0 menyahdayakan ciri ini (lalai)</translation>
    </message>
    <message>
        <source>CD control setup data: maximum position stepping of any actuator zone [%,EU], 0 disables this feature (default)</source>
        <translation>Kawalan CD, data persediaan: langkah kedudukan maksimum mana-mana zon penggerak [%,EU], 0 menyahdayakan ciri ini (lalai)</translation>
    </message>
    <message>
        <source>CD control setup data: operation mode of offsheet actuator zones, 0 = move to minimum position, 1 = no positioning movement, 2 = exactly to last neighbor, 3 = parallel to last neighbor</source>
        <translation>Kawalan CD, data persediaan: mod operasi zon penggerak di luar helaian, 0 = gerak ke kedudukan minimum, 1 = tiada pergerakan pengedudukan, 2 = tepat seperti jiran terakhir, 3 = selari dengan jiran terakhir</translation>
    </message>
    <message>
        <source>CD control setup data: acceleration mode of the actuator for slow thermal systems, 0 (false) disables, 1 (true) enables</source>
        <translation>Kawalan CD, data persediaan: mod pecutan penggerak untuk sistem terma yang perlahan, 0 (false) menyahdayakan, 1 (true) mendayakan</translation>
    </message>
    <message>
        <source>CD control setup data: flag for no real feedbacks available from actuator system, 0 (false) real feedbacks, 1 (true) no real feedbacks</source>
        <translation>Kawalan CD, data persediaan: bendera bahawa tiada maklum balas sebenar daripada sistem penggerak, 0 (false) maklum balas sebenar, 1 (true) tiada maklum balas sebenar</translation>
    </message>
    <message>
        <source>CD control setup data: flag for no real status available from actuator system, 0 (false) real status, 1 (true) no real status</source>
        <translation>Kawalan CD, data persediaan: bendera bahawa tiada status sebenar daripada sistem penggerak, 0 (false) status sebenar, 1 (true) tiada status sebenar</translation>
    </message>
    <message>
        <source>CD control setup data: flag for waiting for all actuator zones to be positioned before allowing CD controls to continue, 0 disable, 1 enable</source>
        <translation>Kawalan CD, data persediaan: bendera untuk menunggu semua zon penggerak selesai dikedudukkan sebelum kawalan CD dibenarkan diteruskan, 0 nyahdaya, 1 daya</translation>
    </message>
    <message>
        <source>CD control setup data: time constant of actuators [sec], below 100 sec. it&apos;ll be modelled as linear movement and interpreted as units / sec., above with PT1 behavior with this time constant</source>
        <translation>Kawalan CD, data persediaan: pemalar masa penggerak [saat], di bawah 100 saat dimodelkan sebagai pergerakan linear dan ditafsirkan sebagai unit / saat, di atasnya sebagai kelakuan PT1 dengan pemalar masa ini</translation>
    </message>
    <message>
        <source>CD control setup data: cycle time of the underlying actuator system hardware [sec], 0 disabled the calculation / simulation of the actuators</source>
        <translation>Kawalan CD, data persediaan: masa kitaran perkakasan sistem penggerak yang mendasari [saat], 0 menyahdayakan pengiraan / simulasi penggerak</translation>
    </message>
    <message>
        <source>CD control setup data: number of steps for the full range of an actuator, e.g. 101 at an resolution of 1% (0 disables)</source>
        <translation>Kawalan CD, data persediaan: bilangan langkah bagi julat penuh penggerak, cth. 101 pada resolusi 1% (0 menyahdayakan)</translation>
    </message>
    <message>
        <source>CD control setup data: value for actuator global mode, 0 = auto, 1 = remote, 2 = manual, 3 = local</source>
        <translation>Kawalan CD, data persediaan: nilai mod global penggerak, 0 = auto, 1 = jauh, 2 = manual, 3 = setempat</translation>
    </message>
    <message>
        <source>CD control setup data: values for actuator zone mode array, 0 = auto, 1 = remote, 2 = manual, 3 = local</source>
        <translation>Kawalan CD, data persediaan: nilai tatasusunan mod zon penggerak, 0 = auto, 1 = jauh, 2 = manual, 3 = setempat</translation>
    </message>
    <message>
        <source>CD control setup data: scanner profile mode for CD control, 0 = plain profiles mode, 1 = moisture profile mode</source>
        <translation>Kawalan CD, data persediaan: mod profil pengimbas untuk kawalan CD, 0 = mod profil biasa, 1 = mod profil kelembapan</translation>
    </message>
    <message>
        <source>CD control setup data: position optimization mode for CD control, 0 = none, 1 = average, 2 = minimize, 3 = maximize</source>
        <translation>Kawalan CD, data persediaan: mod pengoptimuman kedudukan untuk kawalan CD, 0 = tiada, 1 = purata, 2 = minimumkan, 3 = maksimumkan</translation>
    </message>
    <message>
        <source>CD control setup data: position optimization controls in [%], 0[%] = absolute optimization mode .. 100[%] = relative optimization mode</source>
        <translation>Kawalan CD, data persediaan: kawalan pengoptimuman kedudukan dalam [%], 0[%] = mod pengoptimuman mutlak .. 100[%] = mod pengoptimuman relatif</translation>
    </message>
    <message>
        <source>CD control setup data: smoothing factor for actuator position optimization</source>
        <translation>Kawalan CD, data persediaan: faktor pelicinan untuk pengoptimuman kedudukan penggerak</translation>
    </message>
    <message>
        <source>CD control setup data: splitting factor for position optimization with frequency splitting</source>
        <translation>Kawalan CD, data persediaan: faktor pembahagian untuk pengoptimuman kedudukan dengan pembahagian frekuensi</translation>
    </message>
    <message>
        <source>CD control setup data: table with frequencies / wavelengths to calculate frequency splitting between different actuator systems, for example with 2 moisture CD controls</source>
        <translation>Kawalan CD, data persediaan: jadual frekuensi / panjang gelombang untuk mengira pembahagian frekuensi antara sistem penggerak yang berlainan, contohnya dengan 2 kawalan CD kelembapan</translation>
    </message>
    <message>
        <source>CD control setup data: parameter to configure filtering behavior for the filtered profile, &lt; 1 makes it an exponential filter with exactly that filter factor, e.g. 0.2 means 20% of the latest profile, and 80% history. Integer values above 1 will configure it as floating average filtering, with this giving the filter depth</source>
        <translation>Kawalan CD, data persediaan: parameter untuk mengkonfigurasi kelakuan penapisan bagi profil tertapis, &lt; 1 menjadikannya penapis eksponen dengan faktor penapis tepat itu, cth. 0.2 bermakna 20% profil terkini dan 80% sejarah. Nilai integer melebihi 1 mengkonfigurasikannya sebagai penapisan purata bergerak, dengan nilai ini sebagai kedalaman penapis</translation>
    </message>
    <message>
        <source>CD control setup data: adaption parameter to configure filtering behavior for the filtered profile, if &lt; 1 and &lt; filtered profile parameter exponential filtering will be adapted between those 2 values, else if &gt; filtered profile parameter adaption of filter depth of the averaging filter will take place between those 2 values</source>
        <translation>Kawalan CD, data persediaan: parameter penyesuaian untuk mengkonfigurasi kelakuan penapisan bagi profil tertapis, jika &lt; 1 dan &lt; parameter profil tertapis, penapisan eksponen disesuaikan antara 2 nilai itu, jika tidak dan &gt; parameter profil tertapis, kedalaman penapis purata disesuaikan antara 2 nilai itu</translation>
    </message>
    <message>
        <source>CD control setup data: relative 2-sigma limit to configure automatic switching of filtering depth for the filtered profile, a relative 2-sigma below the limit will increment the filter depth in steps of 2 up to the adaption parameter value, a 2-sigma above the limit will reset the filter depth to the default (4)</source>
        <translation>Kawalan CD, data persediaan: had 2-sigma relatif untuk mengkonfigurasi penukaran automatik kedalaman penapis bagi profil tertapis, 2-sigma relatif di bawah had akan menambah kedalaman penapis dalam langkah 2 sehingga nilai parameter penyesuaian, 2-sigma di atas had akan menetapkan semula kedalaman penapis kepada lalai (4)</translation>
    </message>
    <message>
        <source>CD control setup data: CD control sensor delta filter parameter (nbr. zones) for filtering the actual sensor changes due to the current control action</source>
        <translation>Kawalan CD, data persediaan: parameter penapis delta penderia kawalan CD (bil. zon) untuk menapis perubahan penderia sebenar akibat tindakan kawalan semasa</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation filter parameter (nbr. zones) for filtering the actual model and sensor changes for correlation calculations</source>
        <translation>Kawalan CD, data persediaan: parameter penapis korelasi kawalan CD (bil. zon) untuk menapis perubahan model dan penderia sebenar bagi pengiraan korelasi</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation weight limit parameter for filtering the actual weighting profile of the filtered model and sensor delta arrays</source>
        <translation>Kawalan CD, data persediaan: parameter had pemberat korelasi kawalan CD untuk menapis profil pemberat semasa bagi tatasusunan delta model dan penderia yang tertapis</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation mode parameter, 0 = Pearson&apos;s, 1 = difference, 2 = squared difference (default)</source>
        <translation>Kawalan CD, data persediaan: parameter mod pengiraan korelasi kawalan CD, 0 = Pearson, 1 = perbezaan, 2 = perbezaan kuasa dua (lalai)</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation coefficient minimum limit [ 0%..100% ], default 20%</source>
        <translation>Kawalan CD, data persediaan: had minimum pekali korelasi kawalan CD [ 0%..100% ], lalai 20%</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation maximum range for accepting lower and upper center databox values</source>
        <translation>Kawalan CD, data persediaan: julat maksimum pengiraan korelasi kawalan CD untuk menerima nilai kotak data tengah bawah dan atas</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation parameter for averaging lower and upper center databox values</source>
        <translation>Kawalan CD, data persediaan: parameter pengiraan korelasi kawalan CD untuk mempuratakan nilai kotak data tengah bawah dan atas</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation parameter to enable usage of lower and upper center databox values</source>
        <translation>Kawalan CD, data persediaan: parameter pengiraan korelasi kawalan CD untuk mendayakan penggunaan nilai kotak data tengah bawah dan atas</translation>
    </message>
    <message>
        <source>^^^ starting up alarms &amp; logging ^^^</source>
        <translation>^^^ penggera &amp; pengelogan sedang dimulakan ^^^</translation>
    </message>
    <message>
        <source>  LOG     </source>
        <translation>  LOG     </translation>
    </message>
    <message>
        <source>^^^ shutting down alarms &amp; logging ^^^</source>
        <translation>^^^ penggera &amp; pengelogan sedang dihentikan ^^^</translation>
    </message>
    <message>
        <source>^^^ CD control simulation is on, the indication is honoured ^^^</source>
        <translation>^^^ simulasi kawalan CD dihidupkan, petunjuk ini dipatuhi ^^^</translation>
    </message>
    <message>
        <source>*** sheet break indicated by QCS/DCS ***</source>
        <translation>*** putus helaian ditunjukkan oleh QCS/DCS ***</translation>
    </message>
    <message>
        <source>^^^ paper on reel indicated by QCS/DCS ^^^</source>
        <translation>^^^ kertas pada gelendong ditunjukkan oleh QCS/DCS ^^^</translation>
    </message>
    <message>
        <source>*** system (beam..) retracted indicated by PLC/DCS ***</source>
        <translation>*** sistem (rasuk..) ditarik balik ditunjukkan oleh PLC/DCS ***</translation>
    </message>
    <message>
        <source>^^^ system (beam..) on sheet indicated by PLC/DCS ^^^</source>
        <translation>^^^ sistem (rasuk..) pada helaian ditunjukkan oleh PLC/DCS ^^^</translation>
    </message>
    <message>
        <source>*** breaker tripped indicated by PLC/DCS ***</source>
        <translation>*** pemutus litar terpelantik ditunjukkan oleh PLC/DCS ***</translation>
    </message>
    <message>
        <source>^^^ breaker ON indicated by PLC/DCS ^^^</source>
        <translation>^^^ pemutus litar HIDUP ditunjukkan oleh PLC/DCS ^^^</translation>
    </message>
    <message>
        <source>^^^ first valid scanner profile #2 array after sheet break ^^^</source>
        <translation>^^^ tatasusunan profil pengimbas #2 sah yang pertama selepas putus helaian ^^^</translation>
    </message>
    <message>
        <source>^^^ first valid scanner profile array after sheet break ^^^</source>
        <translation>^^^ tatasusunan profil pengimbas sah yang pertama selepas putus helaian ^^^</translation>
    </message>
    <message>
        <source>*** initializing CD control simulation ***</source>
        <translation>*** simulasi kawalan CD sedang dimulakan ***</translation>
    </message>
    <message>
        <source>*** grade model value %1 refused for %2, keeping the value in force ***</source>
        <translation>*** nilai model gred %1 ditolak untuk %2, nilai yang berkuat kuasa dikekalkan ***</translation>
    </message>
    <message>
        <source>*** grade model bump test zones without a span refused, keeping the zones in force ***</source>
        <translation>*** zon ujian langkah model gred tanpa rentang ditolak, zon yang berkuat kuasa dikekalkan ***</translation>
    </message>
    <message>
        <source>*** grade model bump test databoxes without a span refused, keeping the databoxes in force ***</source>
        <translation>*** kotak data ujian langkah model gred tanpa rentang ditolak, kotak data yang berkuat kuasa dikekalkan ***</translation>
    </message>
    <message>
        <source>^^^ changing to grade with code: &quot;%1&quot; ^^^</source>
        <translation>^^^ menukar kepada gred dengan kod: &quot;%1&quot; ^^^</translation>
    </message>
    <message>
        <source>*** unknown grade code encountered: &quot;%1&quot; ***</source>
        <translation>*** kod gred tidak dikenali ditemui: &quot;%1&quot; ***</translation>
    </message>
    <message>
        <source>*** scanner profile timeout --&gt; sheet break ***</source>
        <translation>*** tamat masa profil pengimbas --&gt; putus helaian ***</translation>
    </message>
    <message>
        <source>*** scanner profile raw array synchronization failure ***</source>
        <translation>*** kegagalan penyegerakan tatasusunan mentah profil pengimbas ***</translation>
    </message>
    <message>
        <source>^^^ CD control simulation stands aside, a real actuator link is alive ^^^</source>
        <translation>^^^ simulasi kawalan CD berundur, pautan penggerak sebenar sedang aktif ^^^</translation>
    </message>
    <message>
        <source>*** actuator link timeout, heart beat stopped ***</source>
        <translation>*** tamat masa pautan penggerak, denyutan terhenti ***</translation>
    </message>
    <message>
        <source>*** scanner link timeout, heart beat stopped ***</source>
        <translation>*** tamat masa pautan pengimbas, denyutan terhenti ***</translation>
    </message>
</context>
</TS>
