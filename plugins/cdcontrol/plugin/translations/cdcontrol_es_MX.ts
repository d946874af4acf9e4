<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_MX">
<context>
    <name>cdcontrol::CdControl</name>
    <message>
        <source>General CD Controller</source>
        <translation>Controlador CD general</translation>
    </message>
    <message>
        <source>+++ actuator zone #%1 at upper bending limit +++</source>
        <translation>+++ zona de actuador #%1 en el límite superior de flexión +++</translation>
    </message>
    <message>
        <source>+++ actuator zone #%1 at lower bending limit +++</source>
        <translation>+++ zona de actuador #%1 en el límite inferior de flexión +++</translation>
    </message>
    <message>
        <source>+++ actuator zone #%1 within bending limit +++</source>
        <translation>+++ zona de actuador #%1 dentro del límite de flexión +++</translation>
    </message>
</context>
<context>
    <name>cdcontrol::CdControlInstance</name>
    <message>
        <source>CD control setup data: number of actuator zones</source>
        <translation>Control CD, datos de configuración: número de zonas de actuador</translation>
    </message>
    <message>
        <source>CD control setup data: number of databoxes from QCS</source>
        <translation>Control CD, datos de configuración: número de celdas de datos del QCS</translation>
    </message>
    <message>
        <source>CD control setup data: number of grade entries of grade table(s), default = 1</source>
        <translation>Control CD, datos de configuración: número de entradas de grado de la(s) tabla(s) de grados, predeterminado = 1</translation>
    </message>
    <message>
        <source>CD control setup data: CD contol actuator type: 0 moisture steam box, 1 moisture water spray, 2 moisture electrical IR, 3 moisture gas heating, 4 weight slice lip head box, 5 weight dilution head box, 6 caliper induction heating, 7 caliper air blow box</source>
        <translation>Control CD, datos de configuración: tipo de actuador del control CD: 0 humedad caja de vapor, 1 humedad rociado de agua, 2 humedad IR eléctrico, 3 humedad calentamiento por gas, 4 gramaje caja de entrada con labio, 5 gramaje caja de entrada con dilución, 6 calibre calentamiento por inducción, 7 calibre caja de soplado de aire</translation>
    </message>
    <message>
        <source>CD control setup data: CD control control mode: 0 static CD control, 1 integrating CD control, 2 dynamic CD control</source>
        <translation>Control CD, datos de configuración: modo del control CD: 0 control CD estático, 1 control CD integrador, 2 control CD dinámico</translation>
    </message>
    <message>
        <source>CD control actual data: actuator link heart beat of all its Ethernet / serial links, increments every actuator polling there is at least some valid communication on all appropriate actuator links</source>
        <translation>Control CD, datos actuales: latido del enlace de actuadores de todos sus enlaces Ethernet / serie, se incrementa en cada sondeo de actuadores en que hay al menos alguna comunicación válida en todos los enlaces de actuadores correspondientes</translation>
    </message>
    <message>
        <source>CD control actual data: actuator link status OK telling there is at least some valid communication on all appropriate scanner links</source>
        <translation>Control CD, datos actuales: estado OK del enlace de actuadores, indica que hay al menos alguna comunicación válida en todos los enlaces del escáner correspondientes</translation>
    </message>
    <message>
        <source>CD control actual data: scanner link heart beat of all its Ethernet / serial links, increments every actuator polling there is at least some valid communication on all appropriate scanner links</source>
        <translation>Control CD, datos actuales: latido del enlace del escáner de todos sus enlaces Ethernet / serie, se incrementa en cada sondeo de actuadores en que hay al menos alguna comunicación válida en todos los enlaces del escáner correspondientes</translation>
    </message>
    <message>
        <source>CD control actual data: scanner link status OK telling there is at least some valid communication on all appropriate scanner links</source>
        <translation>Control CD, datos actuales: estado OK del enlace del escáner, indica que hay al menos alguna comunicación válida en todos los enlaces del escáner correspondientes</translation>
    </message>
    <message>
        <source>CD control setup data: setup items required for this plugin</source>
        <translation>Control CD, datos de configuración: elementos de configuración que requiere este complemento</translation>
    </message>
    <message>
        <source>CD control actual data: machine speed of the paper / board machine at the reel [m/min,EU]</source>
        <translation>Control CD, datos actuales: velocidad de la máquina de papel / cartón en el enrollador [m/min,EU]</translation>
    </message>
    <message>
        <source>CD control actual data: reel number given by the PPS/MIS or alike</source>
        <translation>Control CD, datos actuales: número de tambor dado por el PPS/MIS o similar</translation>
    </message>
    <message>
        <source>CD control actual data: reel turnup signal, active on rising edge 0-&gt;1</source>
        <translation>Control CD, datos actuales: señal de cambio de tambor, activa en el flanco de subida 0-&gt;1</translation>
    </message>
    <message>
        <source>CD control actual data: maximum number of scans of a reel to be accepted for the reel statistics</source>
        <translation>Control CD, datos actuales: número máximo de barridos de un tambor que se aceptan para la estadística del tambor</translation>
    </message>
    <message>
        <source>CD control actual data: minimum number of scans of a reel to be accepted for the reel statistics</source>
        <translation>Control CD, datos actuales: número mínimo de barridos de un tambor para aceptarlo en la estadística del tambor</translation>
    </message>
    <message>
        <source>CD control actual data: transport delay time of the paper / board machine due to transport through the machine [s]</source>
        <translation>Control CD, datos actuales: tiempo de retardo de transporte de la máquina de papel / cartón por el paso a través de la máquina [s]</translation>
    </message>
    <message>
        <source>CD control actual data: remaining delay time of the paper / board machine due to transport through the machine [s]</source>
        <translation>Control CD, datos actuales: tiempo de retardo restante de la máquina de papel / cartón por el paso a través de la máquina [s]</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile timeout flag for indicating sheet break condition</source>
        <translation>Control CD, datos actuales: indicador de tiempo agotado del perfil del escáner que señala una rotura de hoja</translation>
    </message>
    <message>
        <source>CD control actual data: pressure difference between low and high consistency headers</source>
        <translation>Control CD, datos actuales: diferencia de presión entre los cabezales de baja y alta consistencia</translation>
    </message>
    <message>
        <source>CD control actual data: measured dilution flow to low consistency header</source>
        <translation>Control CD, datos actuales: flujo de dilución medido hacia el cabezal de baja consistencia</translation>
    </message>
    <message>
        <source>CD control actual data: measured / calculated flow to high consistency header or total headbox flow</source>
        <translation>Control CD, datos actuales: flujo medido / calculado hacia el cabezal de alta consistencia o flujo total de la caja de entrada</translation>
    </message>
    <message>
        <source>CD control actual data: flow ratio between low and high consistency headers</source>
        <translation>Control CD, datos actuales: relación de flujo entre los cabezales de baja y alta consistencia</translation>
    </message>
    <message>
        <source>CD control actual data: actuator system (beam..) has been retracted from web and thus not in operation anymore</source>
        <translation>Control CD, datos actuales: el sistema de actuadores (viga..) se retiró de la hoja y por lo tanto ya no está en operación</translation>
    </message>
    <message>
        <source>CD control actual data: actuator breaker tripped, this applies mainly to air blow boxes and infrared heaters</source>
        <translation>Control CD, datos actuales: disparo del interruptor del actuador, aplica principalmente a cajas de soplado de aire y calentadores infrarrojos</translation>
    </message>
    <message>
        <source>CD control actual data: sum of all actuator responses across the web, all actuators moving by the same amount to the same direction</source>
        <translation>Control CD, datos actuales: suma de todas las respuestas de los actuadores a lo ancho de la hoja, todos los actuadores se mueven la misma cantidad en la misma dirección</translation>
    </message>
    <message>
        <source>CD control actual data: difference of all actuator responses across the web, all actuators moving by the same amount to the opposite directions</source>
        <translation>Control CD, datos actuales: diferencia de todas las respuestas de los actuadores a lo ancho de la hoja, todos los actuadores se mueven la misma cantidad en direcciones opuestas</translation>
    </message>
    <message>
        <source>CD control actual data: statistics information of the actuator response array</source>
        <translation>Control CD, datos actuales: información estadística del arreglo de respuesta del actuador</translation>
    </message>
    <message>
        <source>CD control actual data: array holding the actuator response function</source>
        <translation>Control CD, datos actuales: arreglo con la función de respuesta del actuador</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of the relative shrinkage profile across the web [%]</source>
        <translation>Control CD, datos actuales: información estadística del perfil de encogimiento relativo a lo ancho de la hoja [%]</translation>
    </message>
    <message>
        <source>CD control actual data: relative shrinkage profile across the web [%]</source>
        <translation>Control CD, datos actuales: perfil de encogimiento relativo a lo ancho de la hoja [%]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator setpoint array holding the real setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>Control CD, datos actuales: información estadística del arreglo de puntos de ajuste de actuadores con las posiciones de ajuste reales de todas las zonas de actuador CD a lo ancho de la hoja [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator setpoint array holding the real setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>Control CD, datos actuales: arreglo de puntos de ajuste de actuadores con las posiciones de ajuste reales de todas las zonas de actuador CD a lo ancho de la hoja [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator setpoint array holding the setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>Control CD, datos actuales: información estadística del arreglo de puntos de ajuste de actuadores con las posiciones de ajuste de todas las zonas de actuador CD a lo ancho de la hoja [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator setpoint array holding the setpoint positions of all CD actuator zones across the web [EU]</source>
        <translation>Control CD, datos actuales: arreglo de puntos de ajuste de actuadores con las posiciones de ajuste de todas las zonas de actuador CD a lo ancho de la hoja [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator feedback array holding the real feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>Control CD, datos actuales: información estadística del arreglo de retroalimentación de actuadores con las posiciones de retroalimentación reales de todas las zonas de actuador CD a lo ancho de la hoja [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator feedback array holding the real feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>Control CD, datos actuales: arreglo de retroalimentación de actuadores con las posiciones de retroalimentación reales de todas las zonas de actuador CD a lo ancho de la hoja [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of actuator feedback array holding the feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>Control CD, datos actuales: información estadística del arreglo de retroalimentación de actuadores con las posiciones de retroalimentación de todas las zonas de actuador CD a lo ancho de la hoja [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator feedback array holding the feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>Control CD, datos actuales: arreglo de retroalimentación de actuadores con las posiciones de retroalimentación de todas las zonas de actuador CD a lo ancho de la hoja [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator feedback history holding the history of feedback positions of all CD actuator zones across the web [EU]</source>
        <translation>Control CD, datos actuales: historial de retroalimentación de actuadores con el historial de las posiciones de retroalimentación de todas las zonas de actuador CD a lo ancho de la hoja [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator array holding the calculated slice lip geometry based on the positions of all CD actuator zones across the web [EU]</source>
        <translation>Control CD, datos actuales: arreglo de actuadores con la geometría calculada del labio de la caja de entrada según las posiciones de todas las zonas de actuador CD a lo ancho de la hoja [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: actuator array holding the calculated slice lip bending based on the positions of all CD actuator zones across the web [EU]</source>
        <translation>Control CD, datos actuales: arreglo de actuadores con la flexión calculada del labio de la caja de entrada según las posiciones de todas las zonas de actuador CD a lo ancho de la hoja [EU]</translation>
    </message>
    <message>
        <source>CD control actual data: values for actuator zone in local mode array, true = local, false = any other mode</source>
        <translation>Control CD, datos actuales: valores del arreglo de zonas de actuador en modo local, true = local, false = cualquier otro modo</translation>
    </message>
    <message>
        <source>CD control actual data: values of actuator zone status array, bit0 = zone disabled, bit1 = zone failure, bit2 = positioning error, bit3 = spare error, bit4/5 = upper/lower actuator limit, bit6/7 = upper/lower control limit, bit8/9 = upper/lower bend limit</source>
        <translation>Control CD, datos actuales: valores del arreglo de estado de las zonas de actuador, bit0 = zona deshabilitada, bit1 = falla de zona, bit2 = error de posicionamiento, bit3 = error de reserva, bit4/5 = límite superior/inferior del actuador, bit6/7 = límite superior/inferior de control, bit8/9 = límite superior/inferior de flexión</translation>
    </message>
    <message>
        <source>CD control actual data: values of real actuator zone status array, 0 = zone OK, bit1 = zone FAILED, bit2 = zone POSERROR</source>
        <translation>Control CD, datos actuales: valores del arreglo de estado real de las zonas de actuador, 0 = zona OK, bit1 = zona FAILED, bit2 = zona POSERROR</translation>
    </message>
    <message>
        <source>CD control actual data: history of actuator zone status array, bit0 = zone disabled, bit1 = zone failure, bit2 = positioning error, bit3 = spare error, bit4/5 = upper/lower actuator limit, bit6/7 = upper/lower control limit, bit8/9 = upper/lower bend limit</source>
        <translation>Control CD, datos actuales: historial del arreglo de estado de las zonas de actuador, bit0 = zona deshabilitada, bit1 = falla de zona, bit2 = error de posicionamiento, bit3 = error de reserva, bit4/5 = límite superior/inferior del actuador, bit6/7 = límite superior/inferior de control, bit8/9 = límite superior/inferior de flexión</translation>
    </message>
    <message>
        <source>CD control actual data: history of actuator zone mode array, 0 = auto, 1 = remote, 2 = manual, 3 = local</source>
        <translation>Control CD, datos actuales: historial del arreglo de modos de las zonas de actuador, 0 = automático, 1 = remoto, 2 = manual, 3 = local</translation>
    </message>
    <message>
        <source>CD control setup data: texts to describe each of the stored actuator setpoint arrays, will be displayed to describe the selected stored actuator setpoint array</source>
        <translation>Control CD, datos de configuración: textos que describen cada uno de los arreglos guardados de puntos de ajuste de actuadores, se muestran para describir el arreglo guardado seleccionado</translation>
    </message>
    <message>
        <source>CD control setup data: index into mapped target profile array, for addressing one out of many target profiles</source>
        <translation>Control CD, datos de configuración: índice en el arreglo de perfiles objetivo mapeados, para seleccionar uno de varios perfiles objetivo</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of stored actuator setpoint array holding the stored actuator setpoints used for backup / recovery</source>
        <translation>Control CD, datos actuales: información estadística del arreglo guardado de puntos de ajuste de actuadores usado para respaldo / recuperación</translation>
    </message>
    <message>
        <source>CD control actual data: stored actuator setpoint array holding the stored actuator setpoints used for backup / recovery</source>
        <translation>Control CD, datos actuales: arreglo guardado de puntos de ajuste de actuadores usado para respaldo / recuperación</translation>
    </message>
    <message>
        <source>CD control actual data: load setpoints from selected stored actuator setpoint array</source>
        <translation>Control CD, datos actuales: cargar los puntos de ajuste del arreglo guardado seleccionado</translation>
    </message>
    <message>
        <source>CD control actual data: save setpoints to selected stored actuator setpoint array</source>
        <translation>Control CD, datos actuales: guardar los puntos de ajuste en el arreglo guardado seleccionado</translation>
    </message>
    <message>
        <source>CD control actual data: scanner position telling where the scanner is actually scanning</source>
        <translation>Control CD, datos actuales: posición del escáner, indica dónde está barriendo el escáner en este momento</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile raw array holding the raw scanner measurement values of the appropriate sensor across the web</source>
        <translation>Control CD, datos actuales: arreglo crudo del perfil del escáner con los valores de medición crudos del sensor correspondiente a lo ancho de la hoja</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile raw flags holding the information about validity of individual databoxes of the appropriate sensor across the web, 0 = valid</source>
        <translation>Control CD, datos actuales: indicadores crudos del perfil del escáner con la validez de cada celda de datos del sensor correspondiente a lo ancho de la hoja, 0 = válido</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile validity information telling the scanner (raw) profile data is valid and usable</source>
        <translation>Control CD, datos actuales: información de validez del perfil del escáner, indica que los datos (crudos) del perfil del escáner son válidos y utilizables</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile #2 raw array holding the raw scanner measurement values of the appropriate sensor across the web</source>
        <translation>Control CD, datos actuales: arreglo crudo del perfil #2 del escáner con los valores de medición crudos del sensor correspondiente a lo ancho de la hoja</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile #2 raw flags holding the information about validity of individual databoxes of the appropriate sensor across the web, 0 = valid</source>
        <translation>Control CD, datos actuales: indicadores crudos del perfil #2 del escáner con la validez de cada celda de datos del sensor correspondiente a lo ancho de la hoja, 0 = válido</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile #2 validity information telling the scanner (raw) profile data is valid and usable</source>
        <translation>Control CD, datos actuales: información de validez del perfil #2 del escáner, indica que los datos (crudos) del perfil del escáner son válidos y utilizables</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of scanner profile array holding the scanner measurement values of the appropriate sensor across the web</source>
        <translation>Control CD, datos actuales: información estadística del arreglo del perfil del escáner con los valores de medición del sensor correspondiente a lo ancho de la hoja</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile array holding the scanner measurement values of the appropriate sensor across the web</source>
        <translation>Control CD, datos actuales: arreglo del perfil del escáner con los valores de medición del sensor correspondiente a lo ancho de la hoja</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile history holding the history of scanner measurement values of the appropriate sensor across the web</source>
        <translation>Control CD, datos actuales: historial del perfil del escáner con el historial de los valores de medición del sensor correspondiente a lo ancho de la hoja</translation>
    </message>
    <message>
        <source>CD control actual data: adjusted scanner profile array holding the scanner measurement values minus the target profile of the appropriate sensor across the web</source>
        <translation>Control CD, datos actuales: arreglo ajustado del perfil del escáner con los valores de medición menos el perfil objetivo del sensor correspondiente a lo ancho de la hoja</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile 2D statistics of the scanner measurement values of the appropriate sensor across the web</source>
        <translation>Control CD, datos actuales: estadística 2D del perfil del escáner de los valores de medición del sensor correspondiente a lo ancho de la hoja</translation>
    </message>
    <message>
        <source>CD control actual data: scanner profile 2D statistics history of the scanner measurement values of the appropriate sensor across the web</source>
        <translation>Control CD, datos actuales: historial de la estadística 2D del perfil del escáner de los valores de medición del sensor correspondiente a lo ancho de la hoja</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of filtered profile array holding the filtered values of the appropriate sensor across the web</source>
        <translation>Control CD, datos actuales: información estadística del arreglo del perfil filtrado con los valores filtrados del sensor correspondiente a lo ancho de la hoja</translation>
    </message>
    <message>
        <source>CD control actual data: filtered profile array holding the filtered values of the appropriate sensor across the web</source>
        <translation>Control CD, datos actuales: arreglo del perfil filtrado con los valores filtrados del sensor correspondiente a lo ancho de la hoja</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of mapped profile array holding the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>Control CD, datos actuales: información estadística del arreglo del perfil mapeado con los valores mapeados (y filtrados..) del sensor correspondiente a lo ancho de la hoja</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile array holding the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>Control CD, datos actuales: arreglo del perfil mapeado con los valores mapeados (y filtrados..) del sensor correspondiente a lo ancho de la hoja</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile history holding the history of the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>Control CD, datos actuales: historial del perfil mapeado con el historial de los valores mapeados (y filtrados..) del sensor correspondiente a lo ancho de la hoja</translation>
    </message>
    <message>
        <source>CD control actual data: adjusted mapped profile array holding the mapped (and filtered..) values minus the target profile of the appropriate sensor across the web</source>
        <translation>Control CD, datos actuales: arreglo ajustado del perfil mapeado con los valores mapeados (y filtrados..) menos el perfil objetivo del sensor correspondiente a lo ancho de la hoja</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile 2D statistics of the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>Control CD, datos actuales: estadística 2D del perfil mapeado de los valores mapeados (y filtrados..) del sensor correspondiente a lo ancho de la hoja</translation>
    </message>
    <message>
        <source>CD control actual data: mapped profile 2D statistics history of the mapped (and filtered..) values of the appropriate sensor across the web</source>
        <translation>Control CD, datos actuales: historial de la estadística 2D del perfil mapeado de los valores mapeados (y filtrados..) del sensor correspondiente a lo ancho de la hoja</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of mapped error profile array holding the mapped (and filtered..) values of the error profile used for CD controls</source>
        <translation>Control CD, datos actuales: información estadística del arreglo del perfil de error mapeado con los valores mapeados (y filtrados..) del perfil de error usado por el control CD</translation>
    </message>
    <message>
        <source>CD control actual data: mapped error profile array holding the mapped (and filtered..) values of the error profile used for CD controls</source>
        <translation>Control CD, datos actuales: arreglo del perfil de error mapeado con los valores mapeados (y filtrados..) del perfil de error usado por el control CD</translation>
    </message>
    <message>
        <source>CD control setup data: texts to describe each of the mapped target profiles, will be displayed to describe the selected target profile</source>
        <translation>Control CD, datos de configuración: textos que describen cada uno de los perfiles objetivo mapeados, se muestran para describir el perfil objetivo seleccionado</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of mapped target profile array holding the mapped target profile used for CD controls</source>
        <translation>Control CD, datos actuales: información estadística del arreglo del perfil objetivo mapeado usado por el control CD</translation>
    </message>
    <message>
        <source>CD control actual data: mapped target profile array holding the mapped target profile used for CD controls</source>
        <translation>Control CD, datos actuales: arreglo del perfil objetivo mapeado usado por el control CD</translation>
    </message>
    <message>
        <source>CD control actual data: clear mapped target profile array, e.g. reset all its actual data to 0</source>
        <translation>Control CD, datos actuales: borrar el arreglo del perfil objetivo mapeado, es decir, poner a 0 todos sus datos actuales</translation>
    </message>
    <message>
        <source>CD control actual data: sample mapped target profile array, e.g. take a snapshot of the actual mapped profile and take it for the new target</source>
        <translation>Control CD, datos actuales: muestrear el arreglo del perfil objetivo mapeado, es decir, tomar una instantánea del perfil mapeado actual y usarla como nuevo objetivo</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control target profile array holding the target profile used for CD controls</source>
        <translation>Control CD, datos actuales: información estadística del arreglo del perfil objetivo del control CD usado por el control CD</translation>
    </message>
    <message>
        <source>CD control actual data: CD control target profile array holding the target profile used for CD controls</source>
        <translation>Control CD, datos actuales: arreglo del perfil objetivo del control CD usado por el control CD</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control error profile array holding the actual error profile before the current control action</source>
        <translation>Control CD, datos actuales: información estadística del arreglo del perfil de error del control CD con el perfil de error actual antes de la acción de control en curso</translation>
    </message>
    <message>
        <source>CD control actual data: CD control error profile array holding the actual error profile before the current control action</source>
        <translation>Control CD, datos actuales: arreglo del perfil de error del control CD con el perfil de error actual antes de la acción de control en curso</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control position delta array holding the actuator position changes due to the current control action</source>
        <translation>Control CD, datos actuales: información estadística del arreglo de delta de posición del control CD con los cambios de posición de los actuadores debidos a la acción de control en curso</translation>
    </message>
    <message>
        <source>CD control actual data: CD control position delta array holding the actuator position changes due to the current control action</source>
        <translation>Control CD, datos actuales: arreglo de delta de posición del control CD con los cambios de posición de los actuadores debidos a la acción de control en curso</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control remaining error array holding the error profile which is expected to remain after the current control action</source>
        <translation>Control CD, datos actuales: información estadística del arreglo de error remanente del control CD con el perfil de error que se espera que quede después de la acción de control en curso</translation>
    </message>
    <message>
        <source>CD control actual data: CD control remaining error array holding the error profile which is expected to remain after the current control action</source>
        <translation>Control CD, datos actuales: arreglo de error remanente del control CD con el perfil de error que se espera que quede después de la acción de control en curso</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control model delta array holding the expected sensor changes due to the current control action</source>
        <translation>Control CD, datos actuales: información estadística del arreglo de delta del modelo del control CD con los cambios esperados del sensor debidos a la acción de control en curso</translation>
    </message>
    <message>
        <source>CD control actual data: CD control model delta array holding the expected sensor changes due to the current control action</source>
        <translation>Control CD, datos actuales: arreglo de delta del modelo del control CD con los cambios esperados del sensor debidos a la acción de control en curso</translation>
    </message>
    <message>
        <source>CD control actual data: CD control model delta filtered array holding the expected filtered sensor changes due to the current control action</source>
        <translation>Control CD, datos actuales: arreglo filtrado de delta del modelo del control CD con los cambios filtrados esperados del sensor debidos a la acción de control en curso</translation>
    </message>
    <message>
        <source>CD control actual data: statistical information of CD control sensor delta array holding the actual sensor changes due to the current control action</source>
        <translation>Control CD, datos actuales: información estadística del arreglo de delta del sensor del control CD con los cambios reales del sensor debidos a la acción de control en curso</translation>
    </message>
    <message>
        <source>CD control actual data: CD control sensor delta array holding the actual sensor changes due to the current control action</source>
        <translation>Control CD, datos actuales: arreglo de delta del sensor del control CD con los cambios reales del sensor debidos a la acción de control en curso</translation>
    </message>
    <message>
        <source>CD control actual data: CD control sensor delta filtered array holding the actual filtered sensor changes due to the current control action</source>
        <translation>Control CD, datos actuales: arreglo filtrado de delta del sensor del control CD con los cambios filtrados reales del sensor debidos a la acción de control en curso</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation weight array holding the actual weighting profile of the filtered model and sensor delta arrays</source>
        <translation>Control CD, datos actuales: arreglo de pesos de correlación del control CD con el perfil de ponderación actual de los arreglos filtrados de delta del modelo y del sensor</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient array holding the correlation coefficients for sensor and model data cross correlation</source>
        <translation>Control CD, datos actuales: arreglo de coeficientes de correlación del control CD con los coeficientes de la correlación cruzada de los datos del sensor y del modelo</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation clear all correlation coefficient calculation trends</source>
        <translation>Control CD, datos actuales: correlación del control CD: borrar todas las tendencias del cálculo del coeficiente de correlación</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation calculation time stamp holding the trend axis for the correlation coefficient being identified</source>
        <translation>Control CD, datos actuales: marca de tiempo del cálculo de correlación del control CD con el eje de tendencia del coeficiente de correlación que se identifica</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the correlation coefficient being identified</source>
        <translation>Control CD, datos actuales: resultado del cálculo del coeficiente de correlación del control CD con la tendencia del coeficiente de correlación que se identifica</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the lower raw databox being identified</source>
        <translation>Control CD, datos actuales: resultado del cálculo del coeficiente de correlación del control CD con la tendencia de la celda de datos cruda inferior que se identifica</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the lower filtered databox being identified</source>
        <translation>Control CD, datos actuales: resultado del cálculo del coeficiente de correlación del control CD con la tendencia de la celda de datos filtrada inferior que se identifica</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the upper raw databox being identified</source>
        <translation>Control CD, datos actuales: resultado del cálculo del coeficiente de correlación del control CD con la tendencia de la celda de datos cruda superior que se identifica</translation>
    </message>
    <message>
        <source>CD control actual data: CD control correlation coefficient calculation result holding the trend of the upper filtered databox being identified</source>
        <translation>Control CD, datos actuales: resultado del cálculo del coeficiente de correlación del control CD con la tendencia de la celda de datos filtrada superior que se identifica</translation>
    </message>
    <message>
        <source>CD control actual data: value of the CD control counter, normally counting down and then relaoding to the advised filter depth</source>
        <translation>Control CD, datos actuales: valor del contador del control CD, normalmente cuenta hacia atrás y luego se recarga con la profundidad de filtro recomendada</translation>
    </message>
    <message>
        <source>CD control actual data: value of the CD control adaptive gain telling how much actuators position change will be caused by a sensor value change</source>
        <translation>Control CD, datos actuales: valor de la ganancia adaptativa del control CD, indica cuánto cambia la posición de los actuadores por un cambio del valor del sensor</translation>
    </message>
    <message>
        <source>CD control actual data: Impact feedbacks holding the position feedbacks of all CD actuator zones across the web [%,EU]</source>
        <translation>Control CD, datos actuales: retroalimentaciones Impact con las retroalimentaciones de posición de todas las zonas de actuador CD a lo ancho de la hoja [%,EU]</translation>
    </message>
    <message>
        <source>CD control actual data: Impact setpoints holding the position setpoints of all CD actuator zones across the web [%,EU]</source>
        <translation>Control CD, datos actuales: puntos de ajuste Impact con los puntos de ajuste de posición de todas las zonas de actuador CD a lo ancho de la hoja [%,EU]</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone modes of all CD actuator zones across the web, 0 = false = AUTO, 1 = true = MANUAL</source>
        <translation>Control CD, datos actuales: modos de zona Impact de todas las zonas de actuador CD a lo ancho de la hoja, 0 = false = AUTO, 1 = true = MANUAL</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone status of all CD actuator zones across the web, 0 = false = OK, 1 = true = FAILED</source>
        <translation>Control CD, datos actuales: estado de zona Impact de todas las zonas de actuador CD a lo ancho de la hoja, 0 = false = OK, 1 = true = FAILED</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone open circuit of all CD actuator zones across the web, 0 = false = OK, 1 = true = OPEN CIRCUIT</source>
        <translation>Control CD, datos actuales: circuito abierto de zona Impact de todas las zonas de actuador CD a lo ancho de la hoja, 0 = false = OK, 1 = true = OPEN CIRCUIT</translation>
    </message>
    <message>
        <source>CD control actual data: Impact zone short circuit of all CD actuator zones across the web, 0 = false = OK, 1 = true = SHORT CIRCUIT</source>
        <translation>Control CD, datos actuales: cortocircuito de zona Impact de todas las zonas de actuador CD a lo ancho de la hoja, 0 = false = OK, 1 = true = SHORT CIRCUIT</translation>
    </message>
    <message>
        <source>CD control setup data: verbose level for debug messages: 0 quiet, 1 normal, 2 extensive</source>
        <translation>Control CD, datos de configuración: nivel de detalle de los mensajes de depuración: 0 silencioso, 1 normal, 2 extenso</translation>
    </message>
    <message>
        <source>CD control setup data: name of this Tarn product</source>
        <translation>Control CD, datos de configuración: nombre de este producto Tarn</translation>
    </message>
    <message>
        <source>CD control setup data: name of this customer specific installation</source>
        <translation>Control CD, datos de configuración: nombre de esta instalación específica del cliente</translation>
    </message>
    <message>
        <source>CD control setup data: length of web from actuator to scanner [m,EU]</source>
        <translation>Control CD, datos de configuración: longitud de la hoja del actuador al escáner [m,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: flow ratio calculation mode, 0 = pressure diff., 1 = flow ratio LC / HC, 2 = flow ratio LC / HEADBOX, 3 = flow ratio %</source>
        <translation>Control CD, datos de configuración: modo de cálculo de la relación de flujo, 0 = diferencia de presión, 1 = relación de flujo LC / HC, 2 = relación de flujo LC / HEADBOX, 3 = relación de flujo %</translation>
    </message>
    <message>
        <source>CD control setup data: flow ratio reference automatically holding the flow ratio when relative gain got set</source>
        <translation>Control CD, datos de configuración: referencia de la relación de flujo, guarda automáticamente la relación de flujo del momento en que se fijó la ganancia relativa</translation>
    </message>
    <message>
        <source>CD control setup data: low side zone used for a bump test</source>
        <translation>Control CD, datos de configuración: zona del lado inferior usada para una prueba de escalón</translation>
    </message>
    <message>
        <source>CD control setup data: high side zone used for a bump test</source>
        <translation>Control CD, datos de configuración: zona del lado superior usada para una prueba de escalón</translation>
    </message>
    <message>
        <source>CD control setup data: low side response databox of a bump test</source>
        <translation>Control CD, datos de configuración: celda de datos de respuesta del lado inferior de una prueba de escalón</translation>
    </message>
    <message>
        <source>CD control setup data: high side response databox of a bump test</source>
        <translation>Control CD, datos de configuración: celda de datos de respuesta del lado superior de una prueba de escalón</translation>
    </message>
    <message>
        <source>CD control setup data: actuator relative gain = actuator zone change related to profile change, both given in appropriate engineering units</source>
        <translation>Control CD, datos de configuración: ganancia relativa del actuador = cambio de la zona del actuador respecto al cambio del perfil, ambos en las unidades de ingeniería correspondientes</translation>
    </message>
    <message>
        <source>CD control setup data: actuator gain reference automatically holding the profile average when relative gain got set</source>
        <translation>Control CD, datos de configuración: referencia de la ganancia del actuador, guarda automáticamente el promedio del perfil del momento en que se fijó la ganancia relativa</translation>
    </message>
    <message>
        <source>CD control setup data: relative width of actuator zone response, e.g. if the width of one actuator zone is 4&quot;, and the total width of the response on the web is 12&quot;, then the response width will be 3.0</source>
        <translation>Control CD, datos de configuración: ancho relativo de la respuesta de una zona de actuador, p. ej. si una zona de actuador mide 4&quot; y el ancho total de la respuesta en la hoja es de 12&quot;, el ancho de respuesta será 3.0</translation>
    </message>
    <message>
        <source>CD control setup data: mode for actuator zone response curve generation, mode = 0 uses a cosine function, mode = 1 uses a specially tailored polynome function</source>
        <translation>Control CD, datos de configuración: modo de generación de la curva de respuesta de la zona de actuador, mode = 0 usa una función coseno, mode = 1 usa una función polinómica especialmente ajustada</translation>
    </message>
    <message>
        <source>CD control setup data: physical width of an actuator zone [mm,EU]</source>
        <translation>Control CD, datos de configuración: ancho físico de una zona de actuador [mm,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: physical width of a single databox [mm,EU]</source>
        <translation>Control CD, datos de configuración: ancho físico de una sola celda de datos [mm,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: width of an edge actuator zone relative to a normal actuator zone [%]</source>
        <translation>Control CD, datos de configuración: ancho de una zona de actuador de orilla respecto a una zona de actuador normal [%]</translation>
    </message>
    <message>
        <source>CD control setup data: number of edge actuator zones per side with different width</source>
        <translation>Control CD, datos de configuración: número de zonas de actuador de orilla por lado con ancho distinto</translation>
    </message>
    <message>
        <source>CD control setup data: order of polynome for smoothing the shrinkage</source>
        <translation>Control CD, datos de configuración: orden del polinomio para suavizar el encogimiento</translation>
    </message>
    <message>
        <source>CD control setup data: relative shrinkage at the edges of the web</source>
        <translation>Control CD, datos de configuración: encogimiento relativo en las orillas de la hoja</translation>
    </message>
    <message>
        <source>CD control setup data: number of grade models of model prameter tables, default = 1</source>
        <translation>Control CD, datos de configuración: número de modelos de grado de las tablas de parámetros de modelo, predeterminado = 1</translation>
    </message>
    <message>
        <source>CD control setup data: grade code table keeping the grade codes of all possible grades</source>
        <translation>Control CD, datos de configuración: tabla de códigos de grado con los códigos de todos los grados posibles</translation>
    </message>
    <message>
        <source>CD control setup data: grade enable models table telling which of the models are enabled</source>
        <translation>Control CD, datos de configuración: tabla de habilitación de modelos por grado, indica qué modelos están habilitados</translation>
    </message>
    <message>
        <source>CD control setup data: grade general (index) table holding the indices to the general models for all possible grades</source>
        <translation>Control CD, datos de configuración: tabla (de índices) general por grado con los índices a los modelos generales de todos los grados posibles</translation>
    </message>
    <message>
        <source>CD control setup data: grade response (index) table holding the indices to the response models for all possible grades</source>
        <translation>Control CD, datos de configuración: tabla (de índices) de respuesta por grado con los índices a los modelos de respuesta de todos los grados posibles</translation>
    </message>
    <message>
        <source>CD control setup data: grade mapping (index) table holding the indices to the mapping models for all possible grades</source>
        <translation>Control CD, datos de configuración: tabla (de índices) de mapeo por grado con los índices a los modelos de mapeo de todos los grados posibles</translation>
    </message>
    <message>
        <source>CD control setup data: grade general model table holding the parameters of all general models</source>
        <translation>Control CD, datos de configuración: tabla de modelos generales por grado con los parámetros de todos los modelos generales</translation>
    </message>
    <message>
        <source>CD control setup data: grade response model table holding the parameters of all response models</source>
        <translation>Control CD, datos de configuración: tabla de modelos de respuesta por grado con los parámetros de todos los modelos de respuesta</translation>
    </message>
    <message>
        <source>CD control setup data: grade mapping model table holding the parameters of all mapping models</source>
        <translation>Control CD, datos de configuración: tabla de modelos de mapeo por grado con los parámetros de todos los modelos de mapeo</translation>
    </message>
    <message>
        <source>CD control setup data: grade general index holding the current index to the general model table</source>
        <translation>Control CD, datos de configuración: índice general por grado con el índice actual en la tabla de modelos generales</translation>
    </message>
    <message>
        <source>CD control setup data: grade response index holding the current index to the response model table</source>
        <translation>Control CD, datos de configuración: índice de respuesta por grado con el índice actual en la tabla de modelos de respuesta</translation>
    </message>
    <message>
        <source>CD control setup data: grade mapping index holding the current index to the mapping model table</source>
        <translation>Control CD, datos de configuración: índice de mapeo por grado con el índice actual en la tabla de modelos de mapeo</translation>
    </message>
    <message>
        <source>CD control setup data: grade current index into grade table(s), default = 0</source>
        <translation>Control CD, datos de configuración: índice de grado actual en la(s) tabla(s) de grados, predeterminado = 0</translation>
    </message>
    <message>
        <source>CD control setup data: grade current code to automatically select an index of the grade table(s)</source>
        <translation>Control CD, datos de configuración: código de grado actual para seleccionar automáticamente un índice de la(s) tabla(s) de grados</translation>
    </message>
    <message>
        <source>CD control setup data: scanner profile timeout for sheet break detection, 0 disables [s]</source>
        <translation>Control CD, datos de configuración: tiempo límite del perfil del escáner para detectar rotura de hoja, 0 lo deshabilita [s]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum scanner profile average and individual profile values [EU]</source>
        <translation>Control CD, datos de configuración: valor máximo del promedio y de los valores individuales del perfil del escáner [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum scanner profile average and individual profile values [EU]</source>
        <translation>Control CD, datos de configuración: valor mínimo del promedio y de los valores individuales del perfil del escáner [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum acceptable relative 2-sigma value for scanner profile [%]</source>
        <translation>Control CD, datos de configuración: valor 2-sigma relativo máximo aceptable del perfil del escáner [%]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum acceptable width of scanner profile in percent of total [%]</source>
        <translation>Control CD, datos de configuración: ancho mínimo aceptable del perfil del escáner en porcentaje del total [%]</translation>
    </message>
    <message>
        <source>CD control setup data: edge limit for automatic detection of scanner edges out of the raw data</source>
        <translation>Control CD, datos de configuración: límite de orilla para detectar automáticamente las orillas del escáner a partir de los datos crudos</translation>
    </message>
    <message>
        <source>CD control setup data: reverse orientation of scanner profile</source>
        <translation>Control CD, datos de configuración: invertir la orientación del perfil del escáner</translation>
    </message>
    <message>
        <source>CD control setup data: mixing with continuous weighting of scanner profile #1 and #2, 0 means all #1, 1 means all #2</source>
        <translation>Control CD, datos de configuración: mezcla con ponderación continua de los perfiles #1 y #2 del escáner, 0 significa todo #1, 1 significa todo #2</translation>
    </message>
    <message>
        <source>CD control setup data: profile average value for scanner simulation [EU]</source>
        <translation>Control CD, datos de configuración: valor promedio del perfil para la simulación del escáner [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: number of edge databoxes forced to zero for scanner simulation profile</source>
        <translation>Control CD, datos de configuración: número de celdas de datos de orilla forzadas a cero en el perfil de simulación del escáner</translation>
    </message>
    <message>
        <source>CD control setup data: random noise value for scanner simulation [EU]</source>
        <translation>Control CD, datos de configuración: valor de ruido aleatorio para la simulación del escáner [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: random walk value for scanner simulation [EU]</source>
        <translation>Control CD, datos de configuración: valor de caminata aleatoria para la simulación del escáner [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: random bump value for scanner simulation [EU]</source>
        <translation>Control CD, datos de configuración: valor de escalón aleatorio para la simulación del escáner [EU]</translation>
    </message>
    <message>
        <source>CD control setup data: lower side response databox offset for the simulation model</source>
        <translation>Control CD, datos de configuración: desplazamiento de la celda de datos de respuesta del lado inferior para el modelo de simulación</translation>
    </message>
    <message>
        <source>CD control setup data: upper side response databox offset for the simulation model</source>
        <translation>Control CD, datos de configuración: desplazamiento de la celda de datos de respuesta del lado superior para el modelo de simulación</translation>
    </message>
    <message>
        <source>CD control setup data: scanner simulation cycle time for test of cdcontrol [sec + fraction], 0 disables simulation</source>
        <translation>Control CD, datos de configuración: tiempo de ciclo de la simulación del escáner para probar cdcontrol [s + fracción], 0 deshabilita la simulación</translation>
    </message>
    <message>
        <source>CD control setup data: initialization of CD control simulation scanner profiles and actuator positions</source>
        <translation>Control CD, datos de configuración: inicialización de los perfiles del escáner y las posiciones de los actuadores de la simulación del control CD</translation>
    </message>
    <message>
        <source>CD control setup data: mapping of the actuator zones to the QCS databoxes</source>
        <translation>Control CD, datos de configuración: mapeo de las zonas de actuador a las celdas de datos del QCS</translation>
    </message>
    <message>
        <source>CD control setup data: calculation of the CD control mapping, triggered by changing the value from 0 to 1, typically accomplished by pressing a push button</source>
        <translation>Control CD, datos de configuración: cálculo del mapeo del control CD, se activa al cambiar el valor de 0 a 1, normalmente pulsando un botón</translation>
    </message>
    <message>
        <source>CD control setup data: maximum actuator position [%,EU]</source>
        <translation>Control CD, datos de configuración: posición máxima del actuador [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum actuator position [%,EU]</source>
        <translation>Control CD, datos de configuración: posición mínima del actuador [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum position for all actuators if CD control is active [%,EU]</source>
        <translation>Control CD, datos de configuración: posición máxima de todos los actuadores si el control CD está activo [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: minimum position for all actuators if CD control is active [%,EU]</source>
        <translation>Control CD, datos de configuración: posición mínima de todos los actuadores si el control CD está activo [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: average position for all actuators if CD control is active [%,EU]</source>
        <translation>Control CD, datos de configuración: posición promedio de todos los actuadores si el control CD está activo [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: deadband for actuator positioning [%,EU]</source>
        <translation>Control CD, datos de configuración: banda muerta del posicionamiento del actuador [%,EU]</translation>
    </message>
    <message>
        <source>CD control setup data: maximum position difference between adjacent actuator zones [%,EU], 0 disables this feature (default)</source>
        <translation>Control CD, datos de configuración: diferencia máxima de posición entre zonas de actuador adyacentes [%,EU], 0 deshabilita esta función (predeterminado)</translation>
    </message>
    <message>
        <source>CD control setup data: maximum bending of slice lip at any actuator zone [%,EU], 0 disables this feature (default)</source>
        <translation>Control CD, datos de configuración: flexión máxima del labio de la caja de entrada en cualquier zona de actuador [%,EU], 0 deshabilita esta función (predeterminado)</translation>
    </message>
    <message>
        <source>CD control setup data: maximum position stepping of any actuator zone [%,EU], 0 disables this feature (default)</source>
        <translation>Control CD, datos de configuración: paso máximo de posición de cualquier zona de actuador [%,EU], 0 deshabilita esta función (predeterminado)</translation>
    </message>
    <message>
        <source>CD control setup data: operation mode of offsheet actuator zones, 0 = move to minimum position, 1 = no positioning movement, 2 = exactly to last neighbor, 3 = parallel to last neighbor</source>
        <translation>Control CD, datos de configuración: modo de operación de las zonas de actuador fuera de la hoja, 0 = ir a la posición mínima, 1 = sin movimiento de posicionamiento, 2 = exactamente igual al último vecino, 3 = paralelo al último vecino</translation>
    </message>
    <message>
        <source>CD control setup data: acceleration mode of the actuator for slow thermal systems, 0 (false) disables, 1 (true) enables</source>
        <translation>Control CD, datos de configuración: modo de aceleración del actuador para sistemas térmicos lentos, 0 (false) lo deshabilita, 1 (true) lo habilita</translation>
    </message>
    <message>
        <source>CD control setup data: flag for no real feedbacks available from actuator system, 0 (false) real feedbacks, 1 (true) no real feedbacks</source>
        <translation>Control CD, datos de configuración: indicador de que el sistema de actuadores no entrega retroalimentación real, 0 (false) retroalimentación real, 1 (true) sin retroalimentación real</translation>
    </message>
    <message>
        <source>CD control setup data: flag for no real status available from actuator system, 0 (false) real status, 1 (true) no real status</source>
        <translation>Control CD, datos de configuración: indicador de que el sistema de actuadores no entrega estado real, 0 (false) estado real, 1 (true) sin estado real</translation>
    </message>
    <message>
        <source>CD control setup data: flag for waiting for all actuator zones to be positioned before allowing CD controls to continue, 0 disable, 1 enable</source>
        <translation>Control CD, datos de configuración: indicador para esperar a que todas las zonas de actuador estén posicionadas antes de permitir que el control CD continúe, 0 deshabilitado, 1 habilitado</translation>
    </message>
    <message>
        <source>CD control setup data: time constant of actuators [sec], below 100 sec. it&apos;ll be modelled as linear movement and interpreted as units / sec., above with PT1 behavior with this time constant</source>
        <translation>Control CD, datos de configuración: constante de tiempo de los actuadores [s], por debajo de 100 s se modela como movimiento lineal y se interpreta como unidades / s, por encima como comportamiento PT1 con esta constante de tiempo</translation>
    </message>
    <message>
        <source>CD control setup data: cycle time of the underlying actuator system hardware [sec], 0 disabled the calculation / simulation of the actuators</source>
        <translation>Control CD, datos de configuración: tiempo de ciclo del hardware del sistema de actuadores subyacente [s], 0 deshabilita el cálculo / la simulación de los actuadores</translation>
    </message>
    <message>
        <source>CD control setup data: number of steps for the full range of an actuator, e.g. 101 at an resolution of 1% (0 disables)</source>
        <translation>Control CD, datos de configuración: número de pasos para el rango completo de un actuador, p. ej. 101 con una resolución de 1% (0 lo deshabilita)</translation>
    </message>
    <message>
        <source>CD control setup data: value for actuator global mode, 0 = auto, 1 = remote, 2 = manual, 3 = local</source>
        <translation>Control CD, datos de configuración: valor del modo global de los actuadores, 0 = automático, 1 = remoto, 2 = manual, 3 = local</translation>
    </message>
    <message>
        <source>CD control setup data: values for actuator zone mode array, 0 = auto, 1 = remote, 2 = manual, 3 = local</source>
        <translation>Control CD, datos de configuración: valores del arreglo de modos de las zonas de actuador, 0 = automático, 1 = remoto, 2 = manual, 3 = local</translation>
    </message>
    <message>
        <source>CD control setup data: scanner profile mode for CD control, 0 = plain profiles mode, 1 = moisture profile mode</source>
        <translation>Control CD, datos de configuración: modo del perfil del escáner para el control CD, 0 = modo de perfiles simples, 1 = modo de perfil de humedad</translation>
    </message>
    <message>
        <source>CD control setup data: position optimization mode for CD control, 0 = none, 1 = average, 2 = minimize, 3 = maximize</source>
        <translation>Control CD, datos de configuración: modo de optimización de posición para el control CD, 0 = ninguno, 1 = promedio, 2 = minimizar, 3 = maximizar</translation>
    </message>
    <message>
        <source>CD control setup data: position optimization controls in [%], 0[%] = absolute optimization mode .. 100[%] = relative optimization mode</source>
        <translation>Control CD, datos de configuración: control de la optimización de posición en [%], 0[%] = modo de optimización absoluta .. 100[%] = modo de optimización relativa</translation>
    </message>
    <message>
        <source>CD control setup data: smoothing factor for actuator position optimization</source>
        <translation>Control CD, datos de configuración: factor de suavizado para la optimización de la posición de los actuadores</translation>
    </message>
    <message>
        <source>CD control setup data: splitting factor for position optimization with frequency splitting</source>
        <translation>Control CD, datos de configuración: factor de división para la optimización de posición con división de frecuencias</translation>
    </message>
    <message>
        <source>CD control setup data: table with frequencies / wavelengths to calculate frequency splitting between different actuator systems, for example with 2 moisture CD controls</source>
        <translation>Control CD, datos de configuración: tabla con frecuencias / longitudes de onda para calcular la división de frecuencias entre distintos sistemas de actuadores, por ejemplo con 2 controles CD de humedad</translation>
    </message>
    <message>
        <source>CD control setup data: parameter to configure filtering behavior for the filtered profile, &lt; 1 makes it an exponential filter with exactly that filter factor, e.g. 0.2 means 20% of the latest profile, and 80% history. Integer values above 1 will configure it as floating average filtering, with this giving the filter depth</source>
        <translation>Control CD, datos de configuración: parámetro para configurar el filtrado del perfil filtrado, &lt; 1 lo convierte en un filtro exponencial con exactamente ese factor de filtro, p. ej. 0.2 significa 20% del perfil más reciente y 80% de historial. Los valores enteros mayores que 1 lo configuran como filtrado de promedio móvil, con este valor como profundidad del filtro</translation>
    </message>
    <message>
        <source>CD control setup data: adaption parameter to configure filtering behavior for the filtered profile, if &lt; 1 and &lt; filtered profile parameter exponential filtering will be adapted between those 2 values, else if &gt; filtered profile parameter adaption of filter depth of the averaging filter will take place between those 2 values</source>
        <translation>Control CD, datos de configuración: parámetro de adaptación para configurar el filtrado del perfil filtrado, si es &lt; 1 y &lt; el parámetro del perfil filtrado, el filtrado exponencial se adapta entre esos 2 valores; si es &gt; el parámetro del perfil filtrado, la profundidad del filtro de promedio se adapta entre esos 2 valores</translation>
    </message>
    <message>
        <source>CD control setup data: relative 2-sigma limit to configure automatic switching of filtering depth for the filtered profile, a relative 2-sigma below the limit will increment the filter depth in steps of 2 up to the adaption parameter value, a 2-sigma above the limit will reset the filter depth to the default (4)</source>
        <translation>Control CD, datos de configuración: límite 2-sigma relativo para configurar el cambio automático de la profundidad del filtro del perfil filtrado, un 2-sigma relativo por debajo del límite aumenta la profundidad del filtro en pasos de 2 hasta el valor del parámetro de adaptación, un 2-sigma por encima del límite restablece la profundidad del filtro al valor predeterminado (4)</translation>
    </message>
    <message>
        <source>CD control setup data: CD control sensor delta filter parameter (nbr. zones) for filtering the actual sensor changes due to the current control action</source>
        <translation>Control CD, datos de configuración: parámetro de filtro de delta del sensor del control CD (núm. de zonas) para filtrar los cambios reales del sensor debidos a la acción de control en curso</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation filter parameter (nbr. zones) for filtering the actual model and sensor changes for correlation calculations</source>
        <translation>Control CD, datos de configuración: parámetro de filtro de correlación del control CD (núm. de zonas) para filtrar los cambios reales del modelo y del sensor en los cálculos de correlación</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation weight limit parameter for filtering the actual weighting profile of the filtered model and sensor delta arrays</source>
        <translation>Control CD, datos de configuración: parámetro de límite de peso de correlación del control CD para filtrar el perfil de ponderación actual de los arreglos filtrados de delta del modelo y del sensor</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation mode parameter, 0 = Pearson&apos;s, 1 = difference, 2 = squared difference (default)</source>
        <translation>Control CD, datos de configuración: parámetro del modo de cálculo de la correlación del control CD, 0 = de Pearson, 1 = diferencia, 2 = diferencia al cuadrado (predeterminado)</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation coefficient minimum limit [ 0%..100% ], default 20%</source>
        <translation>Control CD, datos de configuración: límite mínimo del coeficiente de correlación del control CD [ 0%..100% ], predeterminado 20%</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation maximum range for accepting lower and upper center databox values</source>
        <translation>Control CD, datos de configuración: rango máximo del cálculo de correlación del control CD para aceptar los valores de las celdas de datos centrales inferior y superior</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation parameter for averaging lower and upper center databox values</source>
        <translation>Control CD, datos de configuración: parámetro del cálculo de correlación del control CD para promediar los valores de las celdas de datos centrales inferior y superior</translation>
    </message>
    <message>
        <source>CD control setup data: CD control correlation calculation parameter to enable usage of lower and upper center databox values</source>
        <translation>Control CD, datos de configuración: parámetro del cálculo de correlación del control CD para habilitar el uso de los valores de las celdas de datos centrales inferior y superior</translation>
    </message>
    <message>
        <source>^^^ starting up alarms &amp; logging ^^^</source>
        <translation>^^^ iniciando alarmas y registro ^^^</translation>
    </message>
    <message>
        <source>  LOG     </source>
        <translation>  LOG     </translation>
    </message>
    <message>
        <source>^^^ shutting down alarms &amp; logging ^^^</source>
        <translation>^^^ deteniendo alarmas y registro ^^^</translation>
    </message>
    <message>
        <source>^^^ CD control simulation is on, the indication is honoured ^^^</source>
        <translation>^^^ la simulación del control CD está activa, se respeta la indicación ^^^</translation>
    </message>
    <message>
        <source>*** sheet break indicated by QCS/DCS ***</source>
        <translation>*** rotura de hoja indicada por QCS/DCS ***</translation>
    </message>
    <message>
        <source>^^^ paper on reel indicated by QCS/DCS ^^^</source>
        <translation>^^^ papel en el enrollador indicado por QCS/DCS ^^^</translation>
    </message>
    <message>
        <source>*** system (beam..) retracted indicated by PLC/DCS ***</source>
        <translation>*** sistema (viga..) retirado indicado por PLC/DCS ***</translation>
    </message>
    <message>
        <source>^^^ system (beam..) on sheet indicated by PLC/DCS ^^^</source>
        <translation>^^^ sistema (viga..) sobre la hoja indicado por PLC/DCS ^^^</translation>
    </message>
    <message>
        <source>*** breaker tripped indicated by PLC/DCS ***</source>
        <translation>*** disparo del interruptor indicado por PLC/DCS ***</translation>
    </message>
    <message>
        <source>^^^ breaker ON indicated by PLC/DCS ^^^</source>
        <translation>^^^ interruptor ENCENDIDO indicado por PLC/DCS ^^^</translation>
    </message>
    <message>
        <source>^^^ first valid scanner profile #2 array after sheet break ^^^</source>
        <translation>^^^ primer arreglo válido del perfil #2 del escáner después de la rotura de hoja ^^^</translation>
    </message>
    <message>
        <source>^^^ first valid scanner profile array after sheet break ^^^</source>
        <translation>^^^ primer arreglo válido del perfil del escáner después de la rotura de hoja ^^^</translation>
    </message>
    <message>
        <source>*** initializing CD control simulation ***</source>
        <translation>*** inicializando la simulación del control CD ***</translation>
    </message>
    <message>
        <source>*** grade model value %1 refused for %2, keeping the value in force ***</source>
        <translation>*** valor del modelo de grado %1 rechazado para %2, se conserva el valor vigente ***</translation>
    </message>
    <message>
        <source>*** grade model bump test zones without a span refused, keeping the zones in force ***</source>
        <translation>*** zonas de prueba de escalón del modelo de grado sin intervalo rechazadas, se conservan las zonas vigentes ***</translation>
    </message>
    <message>
        <source>*** grade model bump test databoxes without a span refused, keeping the databoxes in force ***</source>
        <translation>*** celdas de datos de prueba de escalón del modelo de grado sin intervalo rechazadas, se conservan las celdas vigentes ***</translation>
    </message>
    <message>
        <source>^^^ changing to grade with code: &quot;%1&quot; ^^^</source>
        <translation>^^^ cambiando al grado con código: &quot;%1&quot; ^^^</translation>
    </message>
    <message>
        <source>*** unknown grade code encountered: &quot;%1&quot; ***</source>
        <translation>*** se encontró un código de grado desconocido: &quot;%1&quot; ***</translation>
    </message>
    <message>
        <source>*** scanner profile timeout --&gt; sheet break ***</source>
        <translation>*** tiempo agotado del perfil del escáner --&gt; rotura de hoja ***</translation>
    </message>
    <message>
        <source>*** scanner profile raw array synchronization failure ***</source>
        <translation>*** falla de sincronización del arreglo crudo del perfil del escáner ***</translation>
    </message>
    <message>
        <source>^^^ CD control simulation stands aside, a real actuator link is alive ^^^</source>
        <translation>^^^ la simulación del control CD se hace a un lado, hay un enlace real de actuadores activo ^^^</translation>
    </message>
    <message>
        <source>*** actuator link timeout, heart beat stopped ***</source>
        <translation>*** tiempo agotado del enlace de actuadores, el latido se detuvo ***</translation>
    </message>
    <message>
        <source>*** scanner link timeout, heart beat stopped ***</source>
        <translation>*** tiempo agotado del enlace del escáner, el latido se detuvo ***</translation>
    </message>
</context>
</TS>
