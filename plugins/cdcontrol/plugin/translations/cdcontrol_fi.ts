<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fi">
<context>
    <name>cdcontrol::CdControl</name>
    <message>
        <source>General CD Controller</source>
        <translation>Yleinen CD-säädin</translation>
    </message>
    <message>
        <source>+++ actuator zone #%1 at upper bending limit +++</source>
        <translation>+++ toimilaitevyöhyke #%1 taivutuksen ylärajalla +++</translation>
    </message>
    <message>
        <source>+++ actuator zone #%1 at lower bending limit +++</source>
        <translation>+++ toimilaitevyöhyke #%1 taivutuksen alarajalla +++</translation>
    </message>
    <message>
        <source>+++ actuator zone #%1 within bending limit +++</source>
        <translation>+++ toimilaitevyöhyke #%1 taivutusrajan sisällä +++</translation>
    </message>
</context>
<context>
    <name>cdcontrol::CdControlInstance</name>
    <message>
        <source>CD control setup data: number of actuator zones</source>
        <translation>CD-säätö, asetustiedot: toimilaitevyöhykkeiden lukumäärä</translation>
    </message>
    <message>
        <source>CD control setup data: number of databoxes from QCS</source>
        <translation>CD-säätö, asetustiedot: QCS:n datalaatikoiden lukumäärä</translation>
    </message>
    <message>
        <source>CD control setup data: number of grade entries of grade table(s), default = 1</source>
        <translation>CD-säätö, asetustiedot: lajitaulukon (-taulukoiden) lajirivien lukumäärä, oletus = 1</translation>
    </message>
    <message>
        <source>CD control setup data: CD contol actuator type: 0 moisture steam box, 1 moisture water spray, 2 moisture electrical IR, 3 moisture gas heating, 4 weight slice lip head box, 5 weight dilution head box, 6 caliper induction heating, 7 caliper air blow box</source>
        <translation>CD-säätö, asetustiedot: CD-säädön toimilaitetyyppi: 0 kosteus höyrylaatikko, 1 kosteus vesisumutus, 2 kosteus sähköinen IR, 3 kosteus kaasulämmitys, 4 neliömassa huulilevyperälaatikko, 5 neliömassa laimennusperälaatikko, 6 paksuus induktiolämmitys, 7 paksuus ilmapuhalluslaatikko</translation>
    </message>
    <message>
        <source>CD control setup data: CD control control mode: 0 static CD control, 1 integrating CD control, 2 dynamic CD control</source>
        <translation>CD-säätö, asetustiedot: CD-säädön säätötapa: 0 staattinen CD-säätö, 1 integroiva CD-säätö, 2 dynaaminen CD-säätö</translation>
    </message>
    <message>
        <source>CD control actual data: actuator link heart beat of all its Ethernet / serial links, increments every actuator polling there is at least some valid communication on all appropriate actuator links</source>
        <translation>CD-säätö, oloarvot: toimilaiteyhteyden elonmerkki kaikista sen Ethernet- / sarjayhteyksistä, kasvaa jokaisella toimilaitekyselyllä, jolloin kaikilla asianomaisilla toimilaiteyhteyksillä on ainakin jonkin verran kelvollista tiedonsiirtoa</translation>
    </message>
    <message>
        <source>CD control actual data: actuator link status OK telling there is at least some valid communication on all appropriate scanner links</source>
        <translation>CD-säätö, oloarvot: toimilaiteyhteyden tila OK, kertoo, että kaikilla asianomaisilla skanneriyhteyksillä on ainakin jonkin verran kelvollista tiedonsiirtoa</translation>
    </message>
    <message>
        <source>CD control actual data: scanner link heart beat of all its Ethernet / serial links, increments every actuator polling there is at least some valid communication on all appropriate scanner links</source>
        <translation>CD-säätö, oloarvot: skanneriyhteyden elonmerkki kaikista sen Ethernet- / sarjayhteyksistä, kasvaa jokaisella toimilaitekyselyllä, jolloin kaikilla asianomaisilla skanneriyhteyksillä on ainakin jonkin verran kelvollista tiedonsiirtoa</translation>
    </message>
    <message>
        <source>CD control actual data: scanner link status OK telling there is at least some valid communication on all appropriate scanner links</source>
        <translation>CD-säätö, oloarvot: skanneriyhteyden tila OK, kertoo, että kaikilla asianomaisilla skanneriyhteyksillä on ainakin jonkin verran kelvollista tiedonsiirtoa</translation>
    </message>
    <message>
        <source>CD control setup data: setup items required for this plugin</source>
        <translation>CD-säätö, asetustiedot: tämän laajennuksen tarvitsemat asetukset</translation>
    </message>
    <message>
        <source>CD control actual data: machine speed of the paper / board machine at the reel [m/min,EU]</source>
        <translation>CD-säätö, oloarvot: paperi- / kartonkikoneen nopeus rullaimella [m/min,EU]</translation>
    </message>
    <message>
        <source>CD control actual data: reel number given by the PPS/MIS or alike</source>
        <translation>CD-säätö, oloarvot: tampuurin numero PPS/MIS-järjestelmästä tai vastaavasta</translation>
    </message>
    <message>
        <source>CD control actual data: reel turnup signal, active on rising edge 0-&gt;1</source>
        <translation>CD-säätö, oloarvot: tampuurinvaihtosignaali, aktiivinen nousevalla reunalla 0-&gt;1</translation>
    </message>
    <message>
        <source>CD control actual data: maximum number of scans of a reel to be accepted for the reel statistics</source>
        <translation>CD-säätö, oloarvot: tampuurin suurin tampuuritilastoon hyväksyttävä pyyhkäisyjen määrä</translation>
    </message>
    <message>
        <source>CD control actual data: minimum number of scans of a reel to be accepted for the reel statistics</source>
        <translation>CD-säätö, oloarvot: tampuurin pienin tampuuritilastoon hyväksyttävä pyyhkäisyjen määrä</translation>
    </message>
    <message>
        <source>CD control actual data: transport delay time of the paper / board machine due to transport through the machine [s]</source>
        <translation>CD-säätö, oloarvot: paperi- / kartonkikoneen kuljetusviive koneen läpi kulun vuoksi [s]</translation>
    </message>
    <message>
        <source>CD control actual data: remaining delay time of the paper / board machine due to transport through the machine [s]</source>
        <translation>CD-säätö, oloarvot: paperi- / kartonkikoneen jäljellä oleva viive koneen läpi kulun vuoksi [s]</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile timeout flag for indicating sheet break condition</source>
        <translation>CD-säätö, oloarvot: skanneriprofiilin aikakatkaisulippu, ilmaisee ratakatkon</translation>
    </message>
    <message>
        <source>CD control actual data: pressure difference between low and high consistency headers</source>
        <translation>CD-säätö, oloarvot: paine-ero matala- ja korkeasakeuksisen jakotukin välillä</translation>
    </message>
    <message>
        <source>CD control actual data: measured dilution flow to low consistency header</source>
        <translation>CD-säätö, oloarvot: mitattu laimennusvirtaus matalasakeuksiseen jakotukkiin</translation>
    </message>
    <message>
        <source>CD control actual data: measured / calculated flow to high consistency header or total headbox flow</source>
        <translation>CD-säätö, oloarvot: mitattu / laskettu virtaus korkeasakeuksiseen jakotukkiin tai perälaatikon kokonaisvirtaus</translation>
    </message>
    <message>
        <source>CD control actual data: flow ratio between low and high consistency headers</source>
        <translation>CD-säätö, oloarvot: virtaussuhde matala- ja korkeasakeuksisen jakotukin välillä</translation>
    </message>
    <message>
        <source>CD control actual data: actuator system (beam..) has been retracted from web and thus not in operation anymore</source>
        <translation>CD-säätö, oloarvot: toimilaitejärjestelmä (palkki..) on vedetty pois rainalta eikä ole enää käytössä</translation>
    </message>
    <message>
        <source>CD control actual data: actuator breaker tripped, this applies mainly to air blow boxes and infrared heaters</source>
        <translation>CD-säätö, oloarvot: toimilaitteen katkaisija lauennut, koskee lähinnä ilmapuhalluslaatikoita ja infrapunalämmittimiä</translation>
    </message>
    <message>
        <source>CD control actual data: sum of all actuator responses across the web, all actuators moving by the same amount to the same direction</source>
        <translation>CD-säätö, oloarvot: kaikkien toimilaitevasteiden summa rainan poikki, kaikki toimilaitteet liikkuvat saman verran samaan suuntaan</translation>
    </message>
    <message>
        <source>CD control actual data: difference of all actuator responses across the web, all actuators moving by the same amount to the opposite directions</source>
        <translation>CD-säätö, oloarvot: kaikkien toimilaitevasteiden erotus rainan poikki, kaikki toimilaitteet liikkuvat saman verran vastakkaisiin suuntiin</translation>
    </message>
    <message>
        <source>CD control actual data: statistics information of the actuator response array</source>
        <translation>CD-säätö, oloarvot: toimilaitevastetaulukon tilastotiedot</translation>
    </message>
    <message>
        <source>CD control actual data: array holding the actuator response function</source>
        <translation>CD-säätö, oloarvot: taulukko, jossa on toimilaitteen vastefunktio</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of the relative shrinkage profile across the web [%]</source>
        <translation>CD-säätö, oloarvot: rainan poikittaisen suhteellisen kutistumaprofiilin tilastotiedot [%]</translation>
    </message>
    <message>
        <source>CD control actual data: relative shrinkage profile across the web [%]</source>
        <translation>CD-säätö, oloarvot: rainan poikittainen suhteellinen kutistumaprofiili [%]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator setpoint array holding the real setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-säätö, oloarvot: tilastotiedot toimilaitteiden asetusarvotaulukosta, jossa ovat kaikkien CD-toimilaitevyöhykkeiden todelliset asetusarvoasemat rainan poikki [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator setpoint array holding the real setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-säätö, oloarvot: toimilaitteiden asetusarvotaulukko, jossa ovat kaikkien CD-toimilaitevyöhykkeiden todelliset asetusarvoasemat rainan poikki [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator setpoint array holding the setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-säätö, oloarvot: tilastotiedot toimilaitteiden asetusarvotaulukosta, jossa ovat kaikkien CD-toimilaitevyöhykkeiden asetusarvoasemat rainan poikki [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator setpoint array holding the setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-säätö, oloarvot: toimilaitteiden asetusarvotaulukko, jossa ovat kaikkien CD-toimilaitevyöhykkeiden asetusarvoasemat rainan poikki [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator feedback array holding the real feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-säätö, oloarvot: tilastotiedot toimilaitteiden takaisinkytkentätaulukosta, jossa ovat kaikkien CD-toimilaitevyöhykkeiden todelliset takaisinkytketyt asemat rainan poikki [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator feedback array holding the real feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-säätö, oloarvot: toimilaitteiden takaisinkytkentätaulukko, jossa ovat kaikkien CD-toimilaitevyöhykkeiden todelliset takaisinkytketyt asemat rainan poikki [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator feedback array holding the feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-säätö, oloarvot: tilastotiedot toimilaitteiden takaisinkytkentätaulukosta, jossa ovat kaikkien CD-toimilaitevyöhykkeiden takaisinkytketyt asemat rainan poikki [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator feedback array holding the feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-säätö, oloarvot: toimilaitteiden takaisinkytkentätaulukko, jossa ovat kaikkien CD-toimilaitevyöhykkeiden takaisinkytketyt asemat rainan poikki [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator feedback history holding the history of feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-säätö, oloarvot: toimilaitteiden takaisinkytkentähistoria, jossa on kaikkien CD-toimilaitevyöhykkeiden takaisinkytkettyjen asemien historia rainan poikki [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator array holding the calculated slice lip geometry based on the positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-säätö, oloarvot: toimilaitetaulukko, jossa on huulilevyn laskettu muoto kaikkien CD-toimilaitevyöhykkeiden asemien perusteella rainan poikki [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator array holding the calculated slice lip bending based on the positions of all CD actuator zones across the web [EU]</source>
        <translation>CD-säätö, oloarvot: toimilaitetaulukko, jossa on huulilevyn laskettu taipuma kaikkien CD-toimilaitevyöhykkeiden asemien perusteella rainan poikki [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: values for actuator zone in local mode array, true = local, false = any other mode</source>
        <translation>CD-säätö, oloarvot: paikallistilassa olevien toimilaitevyöhykkeiden taulukon arvot, true = paikallinen, false = mikä tahansa muu tila</translation>
    </message>
    <message>
        <source>CD control actual data: values of actuator zone status array, bit0 = zone disabled, bit1 = zone failure, bit2 = positioning error, bit3 = spare error, bit4/5 = upper/lower actuator limit, bit6/7 = upper/lower control limit, bit8/9 = upper/lower bend limit</source>
        <translation>CD-säätö, oloarvot: toimilaitevyöhykkeiden tilataulukon arvot, bit0 = vyöhyke poissa käytöstä, bit1 = vyöhykevika, bit2 = asemointivirhe, bit3 = varavirhe, bit4/5 = toimilaitteen ylä-/alaraja, bit6/7 = säädön ylä-/alaraja, bit8/9 = taipuman ylä-/alaraja</translation>
    </message>
    <message>
        <source>CD control actual data: values of real actuator zone status array, 0 = zone OK, bit1 = zone FAILED, bit2 = zone POSERROR</source>
        <translation>CD-säätö, oloarvot: toimilaitevyöhykkeiden todellisen tilan taulukon arvot, 0 = vyöhyke OK, bit1 = vyöhyke FAILED, bit2 = vyöhyke POSERROR</translation>
    </message>
    <message>
        <source>CD control actual data: history of actuator zone status array, bit0 = zone disabled, bit1 = zone failure, bit2 = positioning error, bit3 = spare error, bit4/5 = upper/lower actuator limit, bit6/7 = upper/lower control limit, bit8/9 = upper/lower bend limit</source>
        <translation>CD-säätö, oloarvot: toimilaitevyöhykkeiden tilataulukon historia, bit0 = vyöhyke poissa käytöstä, bit1 = vyöhykevika, bit2 = asemointivirhe, bit3 = varavirhe, bit4/5 = toimilaitteen ylä-/alaraja, bit6/7 = säädön ylä-/alaraja, bit8/9 = taipuman ylä-/alaraja</translation>
    </message>
    <message>
        <source>CD control actual data: history of actuator zone mode array, 0 = auto, 1 = remote, 2 = manual, 3 = local</source>
        <translation>CD-säätö, oloarvot: toimilaitevyöhykkeiden tilataulukon historia, 0 = automaatti, 1 = kauko, 2 = käsi, 3 = paikallinen</translation>
    </message>
    <message>
        <source>CD control setup data: texts to describe each of the stored actuator setpoint arrays, will be displayed to describe the selected stored actuator setpoint array</source>
        <translation>CD-säätö, asetustiedot: tekstit, jotka kuvaavat kunkin tallennetun toimilaitteiden asetusarvotaulukon, näytetään valitun tallennetun asetusarvotaulukon kuvauksena</translation>
    </message>
    <message>
        <source>CD control setup data: index into mapped target profile array, for addressing one out of many target profiles</source>
        <translation>CD-säätö, asetustiedot: indeksi kohdistettujen tavoiteprofiilien taulukkoon, yhden usean tavoiteprofiilin joukosta valitsemiseksi</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of stored actuator setpoint array holding the stored actuator setpoints used for backup / recovery</source>
        <translation>CD-säätö, oloarvot: tilastotiedot tallennetusta asetusarvotaulukosta, jossa ovat varmistukseen / palautukseen käytettävät tallennetut toimilaitteiden asetusarvot</translation>
    </message>
    <message>
        <source>CD control actual data: stored actuator setpoint array holding the stored actuator setpoints used for backup / recovery</source>
        <translation>CD-säätö, oloarvot: tallennettu asetusarvotaulukko, jossa ovat varmistukseen / palautukseen käytettävät tallennetut toimilaitteiden asetusarvot</translation>
    </message>
    <message>
        <source>CD control actual data: load setpoints from selected stored actuator setpoint array</source>
        <translation>CD-säätö, oloarvot: lataa asetusarvot valitusta tallennetusta asetusarvotaulukosta</translation>
    </message>
    <message>
        <source>CD control actual data: save setpoints to selected stored actuator setpoint array</source>
        <translation>CD-säätö, oloarvot: tallenna asetusarvot valittuun tallennettuun asetusarvotaulukkoon</translation>
    </message>
    <message>
        <source>CD control actual data: scanner position telling where the scanner is actually scanning</source>
        <translation>CD-säätö, oloarvot: skannerin asema, kertoo, missä skanneri parhaillaan mittaa</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile raw array holding the raw scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD-säätö, oloarvot: skanneriprofiilin raakataulukko, jossa ovat asianomaisen anturin raa&apos;at mittausarvot rainan poikki</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile raw flags holding the information about validity of individual databoxes of the appropriate sensor across the web, 0 = valid</source>
        <translation>CD-säätö, oloarvot: skanneriprofiilin raakaliput, jotka kertovat asianomaisen anturin yksittäisten datalaatikoiden kelpoisuuden rainan poikki, 0 = kelvollinen</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile validity information telling the scanner (raw) profile data is valid and usable</source>
        <translation>CD-säätö, oloarvot: skanneriprofiilin kelpoisuustieto, kertoo, että skannerin (raaka)profiilitiedot ovat kelvollisia ja käyttökelpoisia</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile #2 raw array holding the raw scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD-säätö, oloarvot: skanneriprofiilin #2 raakataulukko, jossa ovat asianomaisen anturin raa&apos;at mittausarvot rainan poikki</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile #2 raw flags holding the information about validity of individual databoxes of the appropriate sensor across the web, 0 = valid</source>
        <translation>CD-säätö, oloarvot: skanneriprofiilin #2 raakaliput, jotka kertovat asianomaisen anturin yksittäisten datalaatikoiden kelpoisuuden rainan poikki, 0 = kelvollinen</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile #2 validity information telling the scanner (raw) profile data is valid and usable</source>
        <translation>CD-säätö, oloarvot: skanneriprofiilin #2 kelpoisuustieto, kertoo, että skannerin (raaka)profiilitiedot ovat kelvollisia ja käyttökelpoisia</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of scanner profile array holding the scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD-säätö, oloarvot: tilastotiedot skanneriprofiilin taulukosta, jossa ovat asianomaisen anturin mittausarvot rainan poikki</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile array holding the scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD-säätö, oloarvot: skanneriprofiilin taulukko, jossa ovat asianomaisen anturin mittausarvot rainan poikki</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile history holding the history of scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD-säätö, oloarvot: skanneriprofiilin historia, jossa on asianomaisen anturin mittausarvojen historia rainan poikki</translation>
    </message>
    <message>
        <source>CD control actual data: adjusted scanner profile array holding the scanner measurement values minus the target profile of the appropriate sensor across the web</source>
        <translation>CD-säätö, oloarvot: korjattu skanneriprofiilin taulukko, jossa ovat asianomaisen anturin mittausarvot vähennettynä tavoiteprofiililla rainan poikki</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile 2D statistics of the scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD-säätö, oloarvot: skanneriprofiilin 2D-tilastot asianomaisen anturin mittausarvoista rainan poikki</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile 2D statistics history of the scanner measurement values of the appropriate sensor across the web</source>
        <translation>CD-säätö, oloarvot: skanneriprofiilin 2D-tilastojen historia asianomaisen anturin mittausarvoista rainan poikki</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of filtered profile array holding the filtered values of the appropriate sensor across the web</source>
        <translation>CD-säätö, oloarvot: tilastotiedot suodatetun profiilin taulukosta, jossa ovat asianomaisen anturin suodatetut arvot rainan poikki</translation>
    </message>
    <message>
        <source>CD control actual data: filtered profile array holding the filtered values of the appropriate sensor across the web</source>
        <translation>CD-säätö, oloarvot: suodatetun profiilin taulukko, jossa ovat asianomaisen anturin suodatetut arvot rainan poikki</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of mapped profile array holding the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD-säätö, oloarvot: tilastotiedot kohdistetun profiilin taulukosta, jossa ovat asianomaisen anturin kohdistetut (ja suodatetut..) arvot rainan poikki</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile array holding the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD-säätö, oloarvot: kohdistetun profiilin taulukko, jossa ovat asianomaisen anturin kohdistetut (ja suodatetut..) arvot rainan poikki</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile history holding the history of the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD-säätö, oloarvot: kohdistetun profiilin historia, jossa on asianomaisen anturin kohdistettujen (ja suodatettujen..) arvojen historia rainan poikki</translation>
    </message>
    <message>
        <source>CD control actual data: adjusted mapped profile array holding the mapped (and filtered..) values minus the target profile of the appropriate sensor across the web</source>
        <translation>CD-säätö, oloarvot: korjattu kohdistetun profiilin taulukko, jossa ovat asianomaisen anturin kohdistetut (ja suodatetut..) arvot vähennettynä tavoiteprofiililla rainan poikki</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile 2D statistics of the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD-säätö, oloarvot: kohdistetun profiilin 2D-tilastot asianomaisen anturin kohdistetuista (ja suodatetuista..) arvoista rainan poikki</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile 2D statistics history of the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>CD-säätö, oloarvot: kohdistetun profiilin 2D-tilastojen historia asianomaisen anturin kohdistetuista (ja suodatetuista..) arvoista rainan poikki</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of mapped error profile array holding the mapped (and filtered..) values of the error profile used for CD controls</source>
        <translation>CD-säätö, oloarvot: tilastotiedot kohdistetun virheprofiilin taulukosta, jossa ovat CD-säädön käyttämän virheprofiilin kohdistetut (ja suodatetut..) arvot</translation>
    </message>
    <message>
        <source>CD control actual data: mapped error profile array holding the mapped (and filtered..) values of the error profile used for CD controls</source>
        <translation>CD-säätö, oloarvot: kohdistetun virheprofiilin taulukko, jossa ovat CD-säädön käyttämän virheprofiilin kohdistetut (ja suodatetut..) arvot</translation>
    </message>
    <message>
        <source>CD control setup data: texts to describe each of the mapped target profiles, will be displayed to describe the selected target profile</source>
        <translation>CD-säätö, asetustiedot: tekstit, jotka kuvaavat kunkin kohdistetun tavoiteprofiilin, näytetään valitun tavoiteprofiilin kuvauksena</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of mapped target profile array holding the mapped target profile used for CD controls</source>
        <translation>CD-säätö, oloarvot: tilastotiedot kohdistetun tavoiteprofiilin taulukosta, jossa on CD-säädön käyttämä kohdistettu tavoiteprofiili</translation>
    </message>
    <message>
        <source>CD control actual data: mapped target profile array holding the mapped target profile used for CD controls</source>
        <translation>CD-säätö, oloarvot: kohdistetun tavoiteprofiilin taulukko, jossa on CD-säädön käyttämä kohdistettu tavoiteprofiili</translation>
    </message>
    <message>
        <source>CD control actual data: clear mapped target profile array, e.g. reset all its actual data to 0</source>
        <translation>CD-säätö, oloarvot: tyhjennä kohdistetun tavoiteprofiilin taulukko eli nollaa kaikki sen nykyiset arvot</translation>
    </message>
    <message>
        <source>CD control actual data: sample mapped target profile array, e.g. take a snapshot of the actual mapped profile and take it for the new target</source>
        <translation>CD-säätö, oloarvot: näytteistä kohdistetun tavoiteprofiilin taulukko eli ota hetkellinen kuva nykyisestä kohdistetusta profiilista ja käytä sitä uutena tavoitteena</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control target profile array holding the target profile used for CD controls</source>
        <translation>CD-säätö, oloarvot: tilastotiedot CD-säädön tavoiteprofiilin taulukosta, jossa on CD-säädön käyttämä tavoiteprofiili</translation>
    </message>
    <message>
        <source>CD control actual data: CD control target profile array holding the target profile used for CD controls</source>
        <translation>CD-säätö, oloarvot: CD-säädön tavoiteprofiilin taulukko, jossa on CD-säädön käyttämä tavoiteprofiili</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control error profile array holding the actual error profile before the current control action</source>
        <translation>CD-säätö, oloarvot: tilastotiedot CD-säädön virheprofiilin taulukosta, jossa on nykyinen virheprofiili ennen meneillään olevaa säätötoimenpidettä</translation>
    </message>
    <message>
        <source>CD control actual data: CD control error profile array holding the actual error profile before the current control action</source>
        <translation>CD-säätö, oloarvot: CD-säädön virheprofiilin taulukko, jossa on nykyinen virheprofiili ennen meneillään olevaa säätötoimenpidettä</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control position delta array holding the actuator position changes due to the current control action</source>
        <translation>CD-säätö, oloarvot: tilastotiedot CD-säädön asemamuutostaulukosta, jossa ovat meneillään olevan säätötoimenpiteen aiheuttamat toimilaitteiden asemamuutokset</translation>
    </message>
    <message>
        <source>CD control actual data: CD control position delta array holding the actuator position changes due to the current control action</source>
        <translation>CD-säätö, oloarvot: CD-säädön asemamuutostaulukko, jossa ovat meneillään olevan säätötoimenpiteen aiheuttamat toimilaitteiden asemamuutokset</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control remaining error array holding the error profile which is expected to remain after the current control action</source>
        <translation>CD-säätö, oloarvot: tilastotiedot CD-säädön jäännösvirhetaulukosta, jossa on virheprofiili, jonka odotetaan jäävän meneillään olevan säätötoimenpiteen jälkeen</translation>
    </message>
    <message>
        <source>CD control actual data: CD control remaining error array holding the error profile which is expected to remain after the current control action</source>
        <translation>CD-säätö, oloarvot: CD-säädön jäännösvirhetaulukko, jossa on virheprofiili, jonka odotetaan jäävän meneillään olevan säätötoimenpiteen jälkeen</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control model delta array holding the expected sensor changes due to the current control action</source>
        <translation>CD-säätö, oloarvot: tilastotiedot CD-säädön mallimuutostaulukosta, jossa ovat meneillään olevan säätötoimenpiteen odotetut anturimuutokset</translation>
    </message>
    <message>
        <source>CD control actual data: CD control model delta array holding the expected sensor changes due to the current control action</source>
        <translation>CD-säätö, oloarvot: CD-säädön mallimuutostaulukko, jossa ovat meneillään olevan säätötoimenpiteen odotetut anturimuutokset</translation>
    </message>
    <message>
        <source>CD control actual data: CD control model delta filtered array holding the expected filtered sensor changes due to the current control action</source>
        <translation>CD-säätö, oloarvot: CD-säädön suodatettu mallimuutostaulukko, jossa ovat meneillään olevan säätötoimenpiteen odotetut suodatetut anturimuutokset</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control sensor delta array holding the actual sensor changes due to the current control action</source>
        <translation>CD-säätö, oloarvot: tilastotiedot CD-säädön anturimuutostaulukosta, jossa ovat meneillään olevan säätötoimenpiteen todelliset anturimuutokset</translation>
    </message>
    <message>
        <source>CD control actual data: CD control sensor delta array holding the actual sensor changes due to the current control action</source>
        <translation>CD-säätö, oloarvot: CD-säädön anturimuutostaulukko, jossa ovat meneillään olevan säätötoimenpiteen todelliset anturimuutokset</translation>
    </message>
    <message>
        <source>CD control actual data: CD control sensor delta filtered array holding the actual filtered sensor changes due to the current control action</source>
        <translation>CD-säätö, oloarvot: CD-säädön suodatettu anturimuutostaulukko, jossa ovat meneillään olevan säätötoimenpiteen todelliset suodatetut anturimuutokset</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation weight array holding the actual weighting profile of the filtered model and sensor delta arrays</source>
        <translation>CD-säätö, oloarvot: CD-säädön korrelaatiopainotaulukko, jossa on suodatettujen malli- ja anturimuutostaulukoiden nykyinen painotusprofiili</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient array holding the correlation coefficients for sensor and model data cross correlation</source>
        <translation>CD-säätö, oloarvot: CD-säädön korrelaatiokerrointaulukko, jossa ovat anturi- ja mallitietojen ristikorrelaation kertoimet</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation clear all correlation coefficient calculation trends</source>
        <translation>CD-säätö, oloarvot: CD-säädön korrelaatio: tyhjennä kaikki korrelaatiokertoimen laskennan trendit</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation calculation time stamp holding the trend axis for the correlation coefficient being identified</source>
        <translation>CD-säätö, oloarvot: CD-säädön korrelaatiolaskennan aikaleima, jossa on tunnistettavan korrelaatiokertoimen trendiakseli</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the correlation coefficient being identified</source>
        <translation>CD-säätö, oloarvot: CD-säädön korrelaatiokertoimen laskennan tulos, jossa on tunnistettavan korrelaatiokertoimen trendi</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the lower raw databox being identified</source>
        <translation>CD-säätö, oloarvot: CD-säädön korrelaatiokertoimen laskennan tulos, jossa on tunnistettavan alemman raakadatalaatikon trendi</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the lower filtered databox being identified</source>
        <translation>CD-säätö, oloarvot: CD-säädön korrelaatiokertoimen laskennan tulos, jossa on tunnistettavan alemman suodatetun datalaatikon trendi</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the upper raw databox being identified</source>
        <translation>CD-säätö, oloarvot: CD-säädön korrelaatiokertoimen laskennan tulos, jossa on tunnistettavan ylemmän raakadatalaatikon trendi</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the upper filtered databox being identified</source>
        <translation>CD-säätö, oloarvot: CD-säädön korrelaatiokertoimen laskennan tulos, jossa on tunnistettavan ylemmän suodatetun datalaatikon trendi</translation>
    </message>
    <message>
        <source>CD control actual data: value of the CD control counter, normally counting down and then relaoding to the advised filter depth</source>
        <translation>CD-säätö, oloarvot: CD-säädön laskurin arvo, laskee yleensä alaspäin ja latautuu sitten uudelleen suositeltuun suodatussyvyyteen</translation>
    </message>
    <message>
        <source>CD control actual data: value of the CD control adaptive gain telling how much actuators position change will be caused by a sensor value change</source>
        <translation>CD-säätö, oloarvot: CD-säädön adaptiivisen vahvistuksen arvo, kertoo, kuinka paljon anturiarvon muutos muuttaa toimilaitteiden asemaa</translation>
    </message>
    <message>
        <source>CD control actual data: Impact feedbacks holding the position feedbacks of all CD actuator zones across the web [%,EU]</source>
        <translation>CD-säätö, oloarvot: Impact-takaisinkytkennät, joissa ovat kaikkien CD-toimilaitevyöhykkeiden asematakaisinkytkennät rainan poikki [%,EU]</translation>
    </message>
    <message>
        <source>CD control actual data: Impact setpoints holding the position setpoints of all CD actuator zones across the web [%,EU]</source>
        <translation>CD-säätö, oloarvot: Impact-asetusarvot, joissa ovat kaikkien CD-toimilaitevyöhykkeiden asema-asetusarvot rainan poikki [%,EU]</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone modes of all CD actuator zones across the web, 0 = false = AUTO, 1 = true = MANUAL</source>
        <translation>CD-säätö, oloarvot: kaikkien CD-toimilaitevyöhykkeiden Impact-vyöhyketilat rainan poikki, 0 = false = AUTO, 1 = true = MANUAL</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone status of all CD actuator zones across the web, 0 = false = OK, 1 = true = FAILED</source>
        <translation>CD-säätö, oloarvot: kaikkien CD-toimilaitevyöhykkeiden Impact-vyöhyketila rainan poikki, 0 = false = OK, 1 = true = FAILED</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone open circuit of all CD actuator zones across the web, 0 = false = OK, 1 = true = OPEN CIRCUIT</source>
        <translation>CD-säätö, oloarvot: kaikkien CD-toimilaitevyöhykkeiden Impact-vyöhykkeen piirikatkos rainan poikki, 0 = false = OK, 1 = true = OPEN CIRCUIT</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone short circuit of all CD actuator zones across the web, 0 = false = OK, 1 = true = SHORT CIRCUIT</source>
        <translation>CD-säätö, oloarvot: kaikkien CD-toimilaitevyöhykkeiden Impact-vyöhykkeen oikosulku rainan poikki, 0 = false = OK, 1 = true = SHORT CIRCUIT</translation>
    </message>
    <message>
        <source>CD control setup data: verbose level for debug messages: 0 quiet, 1 normal, 2 extensive</source>
        <translation>CD-säätö, asetustiedot: vianetsintäviestien yksityiskohtaisuus: 0 hiljainen, 1 normaali, 2 laaja</translation>
    </message>
    <message>
        <source>CD control setup data: name of this Tarn product</source>
        <translation>CD-säätö, asetustiedot: tämän Tarn-tuotteen nimi</translation>
    </message>
    <message>
        <source>CD control setup data: name of this customer specific installation</source>
        <translation>CD-säätö, asetustiedot: tämän asiakaskohtaisen asennuksen nimi</translation>
    </message>
    <message>
        <source>CD control setup data: length of web from actuator to scanner [m,EU]</source>
        <translation>CD-säätö, asetustiedot: rainan pituus toimilaitteelta skannerille [m,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: flow ratio calculation mode, 0 = pressure diff., 1 = flow ratio LC / HC, 2 = flow ratio LC / HEADBOX, 3 = flow ratio %</source>
        <translation>CD-säätö, asetustiedot: virtaussuhteen laskentatapa, 0 = paine-ero, 1 = virtaussuhde LC / HC, 2 = virtaussuhde LC / HEADBOX, 3 = virtaussuhde %</translation>
    </message>
    <message>
        <source>CD control setup data: flow ratio reference automatically holding the flow ratio when relative gain got set</source>
        <translation>CD-säätö, asetustiedot: virtaussuhteen vertailuarvo, säilyttää automaattisesti virtaussuhteen siltä hetkeltä, jolloin suhteellinen vahvistus asetettiin</translation>
    </message>
    <message>
        <source>CD control setup data: low side zone used for a bump test</source>
        <translation>CD-säätö, asetustiedot: alapuolen vyöhyke askelkoetta varten</translation>
    </message>
    <message>
        <source>CD control setup data: high side zone used for a bump test</source>
        <translation>CD-säätö, asetustiedot: yläpuolen vyöhyke askelkoetta varten</translation>
    </message>
    <message>
        <source>CD control setup data: low side response databox of a bump test</source>
        <translation>CD-säätö, asetustiedot: askelkokeen alapuolen vastedatalaatikko</translation>
    </message>
    <message>
        <source>CD control setup data: high side response databox of a bump test</source>
        <translation>CD-säätö, asetustiedot: askelkokeen yläpuolen vastedatalaatikko</translation>
    </message>
    <message>
        <source>CD control setup data: actuator relative gain = actuator zone change related to profile change, both given in appropriate engineering units</source>
        <translation>CD-säätö, asetustiedot: toimilaitteen suhteellinen vahvistus = toimilaitevyöhykkeen muutos suhteessa profiilin muutokseen, molemmat asianomaisissa teknisissä yksiköissä</translation>
    </message>
    <message>
        <source>CD control setup data: actuator gain reference automatically holding the profile average when relative gain got set</source>
        <translation>CD-säätö, asetustiedot: toimilaitevahvistuksen vertailuarvo, säilyttää automaattisesti profiilin keskiarvon siltä hetkeltä, jolloin suhteellinen vahvistus asetettiin</translation>
    </message>
    <message>
        <source>CD control setup data: relative width of actuator zone response, e.g. if the width of one actuator zone is 4&quot;, and the total width of the response on the web is 12&quot;, then the response width will be 3.0</source>
        <translation>CD-säätö, asetustiedot: toimilaitevyöhykkeen vasteen suhteellinen leveys, esim. jos yhden toimilaitevyöhykkeen leveys on 4&quot; ja vasteen kokonaisleveys rainalla on 12&quot;, vasteen leveys on 3.0</translation>
    </message>
    <message>
        <source>CD control setup data: mode for actuator zone response curve generation, mode = 0 uses a cosine function, mode = 1 uses a specially tailored polynome function</source>
        <translation>CD-säätö, asetustiedot: toimilaitevyöhykkeen vastekäyrän muodostustapa, mode = 0 käyttää kosinifunktiota, mode = 1 erityisesti sovitettua polynomifunktiota</translation>
    </message>
    <message>
        <source>CD control setup data: physical width of an actuator zone [mm,EU]</source>
        <translation>CD-säätö, asetustiedot: toimilaitevyöhykkeen fyysinen leveys [mm,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: physical width of a single databox [mm,EU]</source>
        <translation>CD-säätö, asetustiedot: yksittäisen datalaatikon fyysinen leveys [mm,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: width of an edge actuator zone relative to a normal actuator zone [%]</source>
        <translation>CD-säätö, asetustiedot: reunatoimilaitevyöhykkeen leveys suhteessa tavalliseen toimilaitevyöhykkeeseen [%]</translation>
    </message>
    <message>
        <source>CD control setup data: number of edge actuator zones per side with different width</source>
        <translation>CD-säätö, asetustiedot: poikkeavan levyisten reunatoimilaitevyöhykkeiden lukumäärä puolta kohden</translation>
    </message>
    <message>
        <source>CD control setup data: order of polynome for smoothing the shrinkage</source>
        <translation>CD-säätö, asetustiedot: kutistuman tasoitukseen käytettävän polynomin asteluku</translation>
    </message>
    <message>
        <source>CD control setup data: relative shrinkage at the edges of the web</source>
        <translation>CD-säätö, asetustiedot: suhteellinen kutistuma rainan reunoilla</translation>
    </message>
    <message>
        <source>CD control setup data: number of grade models of model prameter tables, default = 1</source>
        <translation>CD-säätö, asetustiedot: mallin parametritaulukoiden lajimallien lukumäärä, oletus = 1</translation>
    </message>
    <message>
        <source>CD control setup data: grade code table keeping the grade codes of all possible grades</source>
        <translation>CD-säätö, asetustiedot: lajikooditaulukko, jossa ovat kaikkien mahdollisten lajien lajikoodit</translation>
    </message>
    <message>
        <source>CD control setup data: grade enable models table telling which of the models are enabled</source>
        <translation>CD-säätö, asetustiedot: lajikohtainen mallien käyttöönottotaulukko, kertoo, mitkä malleista ovat käytössä</translation>
    </message>
    <message>
        <source>CD control setup data: grade general (index) table holding the indices to the general models for all possible grades</source>
        <translation>CD-säätö, asetustiedot: lajien yleismallien (indeksi)taulukko, jossa ovat kaikkien mahdollisten lajien yleismallien indeksit</translation>
    </message>
    <message>
        <source>CD control setup data: grade response (index) table holding the indices to the response models for all possible grades</source>
        <translation>CD-säätö, asetustiedot: lajien vastemallien (indeksi)taulukko, jossa ovat kaikkien mahdollisten lajien vastemallien indeksit</translation>
    </message>
    <message>
        <source>CD control setup data: grade mapping (index) table holding the indices to the mapping models for all possible grades</source>
        <translation>CD-säätö, asetustiedot: lajien kohdistusmallien (indeksi)taulukko, jossa ovat kaikkien mahdollisten lajien kohdistusmallien indeksit</translation>
    </message>
    <message>
        <source>CD control setup data: grade general model table holding the parameters of all general models</source>
        <translation>CD-säätö, asetustiedot: lajien yleismallitaulukko, jossa ovat kaikkien yleismallien parametrit</translation>
    </message>
    <message>
        <source>CD control setup data: grade response model table holding the parameters of all response models</source>
        <translation>CD-säätö, asetustiedot: lajien vastemallitaulukko, jossa ovat kaikkien vastemallien parametrit</translation>
    </message>
    <message>
        <source>CD control setup data: grade mapping model table holding the parameters of all mapping models</source>
        <translation>CD-säätö, asetustiedot: lajien kohdistusmallitaulukko, jossa ovat kaikkien kohdistusmallien parametrit</translation>
    </message>
    <message>
        <source>CD control setup data: grade general index holding the current index to the general model table</source>
        <translation>CD-säätö, asetustiedot: lajin yleisindeksi, jossa on nykyinen indeksi yleismallitaulukkoon</translation>
    </message>
    <message>
        <source>CD control setup data: grade response index holding the current index to the response model table</source>
        <translation>CD-säätö, asetustiedot: lajin vasteindeksi, jossa on nykyinen indeksi vastemallitaulukkoon</translation>
    </message>
    <message>
        <source>CD control setup data: grade mapping index holding the current index to the mapping model table</source>
        <translation>CD-säätö, asetustiedot: lajin kohdistusindeksi, jossa on nykyinen indeksi kohdistusmallitaulukkoon</translation>
    </message>
    <message>
        <source>CD control setup data: grade current index into grade table(s), default = 0</source>
        <translation>CD-säätö, asetustiedot: nykyinen lajiindeksi lajitaulukkoon (-taulukoihin), oletus = 0</translation>
    </message>
    <message>
        <source>CD control setup data: grade current code to automatically select an index of the grade table(s)</source>
        <translation>CD-säätö, asetustiedot: nykyinen lajikoodi, jolla lajitaulukon (-taulukoiden) indeksi valitaan automaattisesti</translation>
    </message>
    <message>
        <source>CD control setup data: scanner profile timeout for sheet break detection, 0 disables [s]</source>
        <translation>CD-säätö, asetustiedot: skanneriprofiilin aikakatkaisu ratakatkon tunnistamiseen, 0 poistaa käytöstä [s]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum scanner profile average and individual profile values [EU]</source>
        <translation>CD-säätö, asetustiedot: skanneriprofiilin keskiarvon ja yksittäisten profiiliarvojen yläraja [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum scanner profile average and individual profile values [EU]</source>
        <translation>CD-säätö, asetustiedot: skanneriprofiilin keskiarvon ja yksittäisten profiiliarvojen alaraja [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum acceptable relative 2-sigma value for scanner profile [%]</source>
        <translation>CD-säätö, asetustiedot: skanneriprofiilin suurin hyväksyttävä suhteellinen 2-sigma-arvo [%]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum acceptable width of scanner profile in percent of total [%]</source>
        <translation>CD-säätö, asetustiedot: skanneriprofiilin pienin hyväksyttävä leveys prosentteina kokonaisleveydestä [%]</translation>
    </message>
    <message>
        <source>CD control setup data: edge limit for automatic detection of scanner edges out of the raw data</source>
        <translation>CD-säätö, asetustiedot: reunaraja skannerin reunojen automaattiseen tunnistukseen raakatiedoista</translation>
    </message>
    <message>
        <source>CD control setup data: reverse orientation of scanner profile</source>
        <translation>CD-säätö, asetustiedot: skanneriprofiilin suunnan kääntö</translation>
    </message>
    <message>
        <source>CD control setup data: mixing with continuous weighting of scanner profile #1 and #2, 0 means all #1, 1 means all #2</source>
        <translation>CD-säätö, asetustiedot: skanneriprofiilien #1 ja #2 sekoitus portaattomalla painotuksella, 0 tarkoittaa pelkkää #1:tä, 1 pelkkää #2:ta</translation>
    </message>
    <message>
        <source>CD control setup data: profile average value for scanner simulation [EU]</source>
        <translation>CD-säätö, asetustiedot: profiilin keskiarvo skannerisimulointia varten [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: number of edge databoxes forced to zero for scanner simulation profile</source>
        <translation>CD-säätö, asetustiedot: skannerisimulointiprofiilin reunadatalaatikoiden lukumäärä, jotka pakotetaan nollaan</translation>
    </message>
    <message>
        <source>CD control setup data: random noise value for scanner simulation [EU]</source>
        <translation>CD-säätö, asetustiedot: satunnaiskohinan arvo skannerisimulointia varten [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: random walk value for scanner simulation [EU]</source>
        <translation>CD-säätö, asetustiedot: satunnaiskulun arvo skannerisimulointia varten [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: random bump value for scanner simulation [EU]</source>
        <translation>CD-säätö, asetustiedot: satunnaisten askelten arvo skannerisimulointia varten [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: lower side response databox offset for the simulation model</source>
        <translation>CD-säätö, asetustiedot: alapuolen vastedatalaatikon siirtymä simulointimallia varten</translation>
    </message>
    <message>
        <source>CD control setup data: upper side response databox offset for the simulation model</source>
        <translation>CD-säätö, asetustiedot: yläpuolen vastedatalaatikon siirtymä simulointimallia varten</translation>
    </message>
    <message>
        <source>CD control setup data: scanner simulation cycle time for test of cdcontrol [sec + fraction], 0 disables simulation</source>
        <translation>CD-säätö, asetustiedot: skannerisimuloinnin jaksoaika cdcontrolin testaukseen [s + osat], 0 poistaa simuloinnin käytöstä</translation>
    </message>
    <message>
        <source>CD control setup data: initialization of CD control simulation scanner profiles and actuator positions</source>
        <translation>CD-säätö, asetustiedot: CD-säädön simuloinnin skanneriprofiilien ja toimilaiteasemien alustus</translation>
    </message>
    <message>
        <source>CD control setup data: mapping of the actuator zones to the QCS databoxes</source>
        <translation>CD-säätö, asetustiedot: toimilaitevyöhykkeiden kohdistus QCS:n datalaatikoihin</translation>
    </message>
    <message>
        <source>CD control setup data: calculation of the CD control mapping, triggered by changing the value from 0 to 1, typically accomplished by pressing a push button</source>
        <translation>CD-säätö, asetustiedot: CD-säädön kohdistuksen laskenta, käynnistyy arvon muuttuessa 0:sta 1:ksi, yleensä painiketta painamalla</translation>
    </message>
    <message>
        <source>CD control setup data: maximum actuator position [%,EU]</source>
        <translation>CD-säätö, asetustiedot: toimilaitteen suurin asema [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum actuator position [%,EU]</source>
        <translation>CD-säätö, asetustiedot: toimilaitteen pienin asema [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum position for all actuators if CD control is active [%,EU]</source>
        <translation>CD-säätö, asetustiedot: kaikkien toimilaitteiden suurin asema CD-säädön ollessa päällä [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum position for all actuators if CD control is active [%,EU]</source>
        <translation>CD-säätö, asetustiedot: kaikkien toimilaitteiden pienin asema CD-säädön ollessa päällä [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: average position for all actuators if CD control is active [%,EU]</source>
        <translation>CD-säätö, asetustiedot: kaikkien toimilaitteiden keskimääräinen asema CD-säädön ollessa päällä [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: deadband for actuator positioning [%,EU]</source>
        <translation>CD-säätö, asetustiedot: toimilaitteen asemoinnin kuollut alue [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum position difference between adjacent actuator zones [%,EU], 0 disables this feature (default)</source>
        <translation>CD-säätö, asetustiedot: vierekkäisten toimilaitevyöhykkeiden suurin asemaero [%,EU], 0 poistaa toiminnon käytöstä (oletus)</translation>
    </message>
    <message>
        <source>CD control setup data: maximum bending of slice lip at any actuator zone [%,EU], 0 disables this feature (default)</source>
        <translation>CD-säätö, asetustiedot: huulilevyn suurin taipuma missä tahansa toimilaitevyöhykkeessä [%,EU], 0 poistaa toiminnon käytöstä (oletus)</translation>
    </message>
    <message>
        <source>CD control setup data: maximum position stepping of any actuator zone [%,EU], 0 disables this feature (default)</source>
        <translation>CD-säätö, asetustiedot: minkä tahansa toimilaitevyöhykkeen suurin asemamuutos kerralla [%,EU], 0 poistaa toiminnon käytöstä (oletus)</translation>
    </message>
    <message>
        <source>CD control setup data: operation mode of offsheet actuator zones, 0 = move to minimum position, 1 = no positioning movement, 2 = exactly to last neighbor, 3 = parallel to last neighbor</source>
        <translation>CD-säätö, asetustiedot: rainan ulkopuolisten toimilaitevyöhykkeiden toimintatapa, 0 = siirry pienimpään asemaan, 1 = ei asemointiliikettä, 2 = täsmälleen viimeisen naapurin mukaan, 3 = viimeisen naapurin suuntaisesti</translation>
    </message>
    <message>
        <source>CD control setup data: acceleration mode of the actuator for slow thermal systems, 0 (false) disables, 1 (true) enables</source>
        <translation>CD-säätö, asetustiedot: toimilaitteen kiihdytystila hitaille lämpöjärjestelmille, 0 (false) poistaa käytöstä, 1 (true) ottaa käyttöön</translation>
    </message>
    <message>
        <source>CD control setup data: flag for no real feedbacks available from actuator system, 0 (false) real feedbacks, 1 (true) no real feedbacks</source>
        <translation>CD-säätö, asetustiedot: lippu sille, ettei toimilaitejärjestelmästä saada todellisia takaisinkytkentöjä, 0 (false) todelliset takaisinkytkennät, 1 (true) ei todellisia takaisinkytkentöjä</translation>
    </message>
    <message>
        <source>CD control setup data: flag for no real status available from actuator system, 0 (false) real status, 1 (true) no real status</source>
        <translation>CD-säätö, asetustiedot: lippu sille, ettei toimilaitejärjestelmästä saada todellista tilaa, 0 (false) todellinen tila, 1 (true) ei todellista tilaa</translation>
    </message>
    <message>
        <source>CD control setup data: flag for waiting for all actuator zones to be positioned before allowing CD controls to continue, 0 disable, 1 enable</source>
        <translation>CD-säätö, asetustiedot: lippu odottamiselle, kunnes kaikki toimilaitevyöhykkeet on asemoitu, ennen kuin CD-säätö saa jatkaa, 0 pois, 1 päällä</translation>
    </message>
    <message>
        <source>CD control setup data: time constant of actuators [sec], below 100 sec. it&apos;ll be modelled as linear movement and interpreted as units / sec., above with PT1 behavior with this time constant</source>
        <translation>CD-säätö, asetustiedot: toimilaitteiden aikavakio [s], alle 100 s mallinnetaan lineaarisena liikkeenä ja tulkitaan yksiköinä / s, sen yli PT1-käyttäytymisenä tällä aikavakiolla</translation>
    </message>
    <message>
        <source>CD control setup data: cycle time of the underlying actuator system hardware [sec], 0 disabled the calculation / simulation of the actuators</source>
        <translation>CD-säätö, asetustiedot: taustalla olevan toimilaitejärjestelmän laitteiston jaksoaika [s], 0 poistaa toimilaitteiden laskennan / simuloinnin käytöstä</translation>
    </message>
    <message>
        <source>CD control setup data: number of steps for the full range of an actuator, e.g. 101 at an resolution of 1% (0 disables)</source>
        <translation>CD-säätö, asetustiedot: toimilaitteen koko alueen askelten lukumäärä, esim. 101 resoluutiolla 1% (0 poistaa käytöstä)</translation>
    </message>
    <message>
        <source>CD control setup data: value for actuator global mode, 0 = auto, 1 = remote, 2 = manual, 3 = local</source>
        <translation>CD-säätö, asetustiedot: toimilaitteiden yleistilan arvo, 0 = automaatti, 1 = kauko, 2 = käsi, 3 = paikallinen</translation>
    </message>
    <message>
        <source>CD control setup data: values for actuator zone mode array, 0 = auto, 1 = remote, 2 = manual, 3 = local</source>
        <translation>CD-säätö, asetustiedot: toimilaitevyöhykkeiden tilataulukon arvot, 0 = automaatti, 1 = kauko, 2 = käsi, 3 = paikallinen</translation>
    </message>
    <message>
        <source>CD control setup data: scanner profile mode for CD control, 0 = plain profiles mode, 1 = moisture profile mode</source>
        <translation>CD-säätö, asetustiedot: CD-säädön skanneriprofiilitila, 0 = tavalliset profiilit, 1 = kosteusprofiili</translation>
    </message>
    <message>
        <source>CD control setup data: position optimization mode for CD control, 0 = none, 1 = average, 2 = minimize, 3 = maximize</source>
        <translation>CD-säätö, asetustiedot: CD-säädön asemaoptimointitapa, 0 = ei mitään, 1 = keskiarvo, 2 = minimoi, 3 = maksimoi</translation>
    </message>
    <message>
        <source>CD control setup data: position optimization controls in [%], 0[%] = absolute optimization mode .. 100[%] = relative optimization mode</source>
        <translation>CD-säätö, asetustiedot: asemaoptimoinnin ohjaus [%], 0[%] = absoluuttinen optimointi .. 100[%] = suhteellinen optimointi</translation>
    </message>
    <message>
        <source>CD control setup data: smoothing factor for actuator position optimization</source>
        <translation>CD-säätö, asetustiedot: toimilaiteasemien optimoinnin tasoituskerroin</translation>
    </message>
    <message>
        <source>CD control setup data: splitting factor for position optimization with frequency splitting</source>
        <translation>CD-säätö, asetustiedot: jakokerroin taajuusjakoa käyttävään asemaoptimointiin</translation>
    </message>
    <message>
        <source>CD control setup data: table with frequencies / wavelengths to calculate frequency splitting between different actuator systems, for example with 2 moisture CD controls</source>
        <translation>CD-säätö, asetustiedot: taulukko taajuuksista / aallonpituuksista eri toimilaitejärjestelmien välisen taajuusjaon laskemiseen, esimerkiksi kahdella kosteuden CD-säädöllä</translation>
    </message>
    <message>
        <source>CD control setup data: parameter to configure filtering behavior for the filtered profile, &lt; 1 makes it an exponential filter with exactly that filter factor, e.g. 0.2 means 20% of the latest profile, and 80% history. Integer values above 1 will configure it as floating average filtering, with this giving the filter depth</source>
        <translation>CD-säätö, asetustiedot: suodatetun profiilin suodatustavan parametri, &lt; 1 tekee siitä eksponentiaalisen suodattimen täsmälleen tällä suodatuskertoimella, esim. 0.2 tarkoittaa 20% uusimmasta profiilista ja 80% historiasta. Kokonaisluvut yli 1 tekevät siitä liukuvan keskiarvon suodatuksen, jolloin arvo on suodatussyvyys</translation>
    </message>
    <message>
        <source>CD control setup data: adaption parameter to configure filtering behavior for the filtered profile, if &lt; 1 and &lt; filtered profile parameter exponential filtering will be adapted between those 2 values, else if &gt; filtered profile parameter adaption of filter depth of the averaging filter will take place between those 2 values</source>
        <translation>CD-säätö, asetustiedot: suodatetun profiilin suodatustavan mukautusparametri, jos &lt; 1 ja &lt; suodatetun profiilin parametri, eksponentiaalista suodatusta mukautetaan näiden 2 arvon välillä, muuten jos &gt; suodatetun profiilin parametri, keskiarvosuodattimen suodatussyvyyttä mukautetaan näiden 2 arvon välillä</translation>
    </message>
    <message>
        <source>CD control setup data: relative 2-sigma limit to configure automatic switching of filtering depth for the filtered profile, a relative 2-sigma below the limit will increment the filter depth in steps of 2 up to the adaption parameter value, a 2-sigma above the limit will reset the filter depth to the default (4)</source>
        <translation>CD-säätö, asetustiedot: suhteellinen 2-sigma-raja suodatetun profiilin suodatussyvyyden automaattiseen vaihtoon, rajan alittava suhteellinen 2-sigma kasvattaa suodatussyvyyttä 2:n askelin mukautusparametrin arvoon asti, rajan ylittävä 2-sigma palauttaa suodatussyvyyden oletusarvoon (4)</translation>
    </message>
    <message>
        <source>CD control setup data: CD control sensor delta filter parameter (nbr. zones) for filtering the actual sensor changes due to the current control action</source>
        <translation>CD-säätö, asetustiedot: CD-säädön anturimuutoksen suodatinparametri (vyöhykkeiden lkm) meneillään olevan säätötoimenpiteen todellisten anturimuutosten suodattamiseen</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation filter parameter (nbr. zones) for filtering the actual model and sensor changes for correlation calculations</source>
        <translation>CD-säätö, asetustiedot: CD-säädön korrelaatiosuodattimen parametri (vyöhykkeiden lkm) todellisten malli- ja anturimuutosten suodattamiseen korrelaatiolaskentaa varten</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation weight limit parameter for filtering the actual weighting profile of the filtered model and sensor delta arrays</source>
        <translation>CD-säätö, asetustiedot: CD-säädön korrelaatiopainon rajaparametri suodatettujen malli- ja anturimuutostaulukoiden nykyisen painotusprofiilin suodattamiseen</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation mode parameter, 0 = Pearson&apos;s, 1 = difference, 2 = squared difference (default)</source>
        <translation>CD-säätö, asetustiedot: CD-säädön korrelaation laskentatavan parametri, 0 = Pearsonin, 1 = erotus, 2 = erotuksen neliö (oletus)</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation coefficient minimum limit [ 0%..100% ], default 20%</source>
        <translation>CD-säätö, asetustiedot: CD-säädön korrelaatiokertoimen alaraja [ 0%..100% ], oletus 20%</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation maximum range for accepting lower and upper center databox values</source>
        <translation>CD-säätö, asetustiedot: CD-säädön korrelaatiolaskennan suurin alue, jolla alemman ja ylemmän keskidatalaatikon arvot hyväksytään</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation parameter for averaging lower and upper center databox values</source>
        <translation>CD-säätö, asetustiedot: CD-säädön korrelaatiolaskennan parametri alemman ja ylemmän keskidatalaatikon arvojen keskiarvoistamiseen</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation parameter to enable usage of lower and upper center databox values</source>
        <translation>CD-säätö, asetustiedot: CD-säädön korrelaatiolaskennan parametri alemman ja ylemmän keskidatalaatikon arvojen käytön sallimiseen</translation>
    </message>
    <message>
        <source>^^^ starting up alarms &amp; logging ^^^</source>
        <translation>^^^ hälytykset &amp; lokikirjaus käynnistyvät ^^^</translation>
    </message>
    <message>
        <source>  LOG     </source>
        <translation>  LOG     </translation>
    </message>
    <message>
        <source>^^^ shutting down alarms &amp; logging ^^^</source>
        <translation>^^^ hälytykset &amp; lokikirjaus lopetetaan ^^^</translation>
    </message>
    <message>
        <source>^^^ CD control simulation is on, the indication is honoured ^^^</source>
        <translation>^^^ CD-säädön simulointi on päällä, ilmoitus otetaan huomioon ^^^</translation>
    </message>
    <message>
        <source>*** sheet break indicated by QCS/DCS ***</source>
        <translation>*** QCS/DCS ilmoittaa ratakatkon ***</translation>
    </message>
    <message>
        <source>^^^ paper on reel indicated by QCS/DCS ^^^</source>
        <translation>^^^ QCS/DCS ilmoittaa paperin olevan rullaimella ^^^</translation>
    </message>
    <message>
        <source>*** system (beam..) retracted indicated by PLC/DCS ***</source>
        <translation>*** PLC/DCS ilmoittaa järjestelmän (palkin..) vedetyn pois ***</translation>
    </message>
    <message>
        <source>^^^ system (beam..) on sheet indicated by PLC/DCS ^^^</source>
        <translation>^^^ PLC/DCS ilmoittaa järjestelmän (palkin..) olevan rainalla ^^^</translation>
    </message>
    <message>
        <source>*** breaker tripped indicated by PLC/DCS ***</source>
        <translation>*** PLC/DCS ilmoittaa katkaisijan lauenneen ***</translation>
    </message>
    <message>
        <source>^^^ breaker ON indicated by PLC/DCS ^^^</source>
        <translation>^^^ PLC/DCS ilmoittaa katkaisijan olevan PÄÄLLÄ ^^^</translation>
    </message>
    <message>
        <source>^^^ first valid scanner profile #2 array after sheet break ^^^</source>
        <translation>^^^ ensimmäinen kelvollinen skanneriprofiilin #2 taulukko ratakatkon jälkeen ^^^</translation>
    </message>
    <message>
        <source>^^^ first valid scanner profile array after sheet break ^^^</source>
        <translation>^^^ ensimmäinen kelvollinen skanneriprofiilin taulukko ratakatkon jälkeen ^^^</translation>
    </message>
    <message>
        <source>*** initializing CD control simulation ***</source>
        <translation>*** CD-säädön simulointia alustetaan ***</translation>
    </message>
    <message>
        <source>*** grade model value %1 refused for %2, keeping the value in force ***</source>
        <translation>*** lajimallin arvo %1 hylätty kohteelle %2, voimassa oleva arvo säilyy ***</translation>
    </message>
    <message>
        <source>*** grade model bump test zones without a span refused, keeping the zones in force ***</source>
        <translation>*** lajimallin askelkoevyöhykkeet ilman väliä hylätty, voimassa olevat vyöhykkeet säilyvät ***</translation>
    </message>
    <message>
        <source>*** grade model bump test databoxes without a span refused, keeping the databoxes in force ***</source>
        <translation>*** lajimallin askelkoedatalaatikot ilman väliä hylätty, voimassa olevat datalaatikot säilyvät ***</translation>
    </message>
    <message>
        <source>^^^ changing to grade with code: &quot;%1&quot; ^^^</source>
        <translation>^^^ vaihdetaan lajiin, jonka koodi on: &quot;%1&quot; ^^^</translation>
    </message>
    <message>
        <source>*** unknown grade code encountered: &quot;%1&quot; ***</source>
        <translation>*** tuntematon lajikoodi: &quot;%1&quot; ***</translation>
    </message>
    <message>
        <source>*** scanner profile timeout --&gt; sheet break ***</source>
        <translation>*** skanneriprofiilin aikakatkaisu --&gt; ratakatko ***</translation>
    </message>
    <message>
        <source>*** scanner profile raw array synchronization failure ***</source>
        <translation>*** skanneriprofiilin raakataulukon synkronointivirhe ***</translation>
    </message>
    <message>
        <source>^^^ CD control simulation stands aside, a real actuator link is alive ^^^</source>
        <translation>^^^ CD-säädön simulointi väistyy, todellinen toimilaiteyhteys on toiminnassa ^^^</translation>
    </message>
    <message>
        <source>*** actuator link timeout, heart beat stopped ***</source>
        <translation>*** toimilaiteyhteyden aikakatkaisu, elonmerkki pysähtynyt ***</translation>
    </message>
    <message>
        <source>*** scanner link timeout, heart beat stopped ***</source>
        <translation>*** skanneriyhteyden aikakatkaisu, elonmerkki pysähtynyt ***</translation>
    </message>
</context>
</TS>
