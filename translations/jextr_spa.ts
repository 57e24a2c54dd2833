<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="en_US">
<context>
    <name>CabinetManager</name>
    <message>
        <source>&lt;b&gt;NFC ERROR!&lt;/b&gt;&lt;br&gt;Auto tray detection disabled!</source>
        <translation>&lt;b&gt;¡ERROR NFC!&lt;/b&gt;&lt;br&gt;¡Detección auto de bandejas desactivada!</translation>
    </message>
    <message>
        <source>Its files could not be stored here.</source>
        <translation>Sus archivos no se pudieron guardar aquí.</translation>
    </message>
    <message>
        <source>Its files did not all arrive.</source>
        <translation>No llegaron todos sus archivos.</translation>
    </message>
    <message>
        <source>Menu of the other UI not taken:&lt;br&gt;%1&lt;br&gt;The menu in use is kept.</source>
        <translation>Menú de la otra interfaz no aceptado:&lt;br&gt;%1&lt;br&gt;Se mantiene el menú en uso.</translation>
    </message>
    <message>
        <source>The other UI has a newer menu.</source>
        <translation>La otra interfaz tiene un menú más reciente.</translation>
    </message>
    <message>
        <source>It could not be stored on the other UI.</source>
        <translation>No se pudo guardar en la otra interfaz.</translation>
    </message>
    <message>
        <source>Menu saved here not kept:&lt;br&gt;%1&lt;br&gt;The menu of the other UI replaces it.</source>
        <translation>Menú guardado aquí no conservado:&lt;br&gt;%1&lt;br&gt;El menú de la otra interfaz lo reemplaza.</translation>
    </message>
</context>
<context>
    <name>CabinetNamePanel</name>
    <message>
        <source>Cabinet Names</source>
        <translation>Nombres de armarios</translation>
    </message>
    <message>
        <source>This Cabinet</source>
        <translation>Este armario</translation>
    </message>
    <message>
        <source>Cabinet #:</source>
        <translation>Armario n.º:</translation>
    </message>
    <message>
        <source>Reserve Cabinet</source>
        <translation>Armario de reserva</translation>
    </message>
    <message>
        <source>Point-of-Use Cabinet</source>
        <translation>Armario punto de uso</translation>
    </message>
    <message>
        <source>All Cabinet Names</source>
        <translation>Nombres de todos los armarios</translation>
    </message>
</context>
<context>
    <name>CabinetSettingsItem</name>
    <message>
        <source>Cabinet Settings</source>
        <translation>Ajustes del armario</translation>
    </message>
    <message>
        <source>Use-First</source>
        <translation>Usar primero</translation>
    </message>
    <message>
        <source>Group-Dots</source>
        <translation>Puntos de grupo</translation>
    </message>
    <message>
        <source>Split View</source>
        <translation>Vista dividida</translation>
    </message>
    <message>
        <source>Individual Day-Parts</source>
        <translation>Turnos individuales</translation>
    </message>
    <message>
        <source>Product Name</source>
        <translation>Nombre del producto</translation>
    </message>
    <message>
        <source>Font size: </source>
        <translation>Tamaño de letra: </translation>
    </message>
    <message>
        <source>Sound level: </source>
        <translation>Nivel de sonido: </translation>
    </message>
</context>
<context>
    <name>CanbusManager</name>
    <message>
        <source>Missing packets error!</source>
        <translation>¡Faltan paquetes!</translation>
    </message>
    <message>
        <source>File CRC error!</source>
        <translation>¡Error de CRC del archivo!</translation>
    </message>
    <message>
        <source>File transfer failed:&lt;br&gt;%1&lt;br&gt;%2</source>
        <translation>Fallo en la transferencia del archivo:&lt;br&gt;%1&lt;br&gt;%2</translation>
    </message>
</context>
<context>
    <name>ConfigurationManager</name>
    <message>
        <source>Reserve Cabinet #%1</source>
        <translation>Armario de reserva n.º %1</translation>
    </message>
    <message>
        <source>Point-of-Use Cabinet #%1</source>
        <translation>Armario punto de uso n.º %1</translation>
    </message>
</context>
<context>
    <name>CookbookProductsTab</name>
    <message>
        <source>id:</source>
        <translation>id:</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nombre:</translation>
    </message>
    <message>
        <source>Hold time:</source>
        <translation>Tiempo de conservación:</translation>
    </message>
    <message>
        <source>Warning time:</source>
        <translation>Tiempo de aviso:</translation>
    </message>
    <message>
        <source>Hold Temp:</source>
        <translation>Temp. de conservación:</translation>
    </message>
    <message>
        <source>Fan Speed:</source>
        <translation>Velocidad del ventilador:</translation>
    </message>
    <message>
        <source>Product Temp:</source>
        <translation>Temp. del producto:</translation>
    </message>
    <message>
        <source>Lid type:</source>
        <translation>Tipo de tapa:</translation>
    </message>
    <message>
        <source>Bottom type:</source>
        <translation>Tipo de fondo:</translation>
    </message>
    <message>
        <source>Zone splits:</source>
        <translation>Divisiones de zona:</translation>
    </message>
    <message>
        <source>Items:</source>
        <translation>Artículos:</translation>
    </message>
</context>
<context>
    <name>DateTimeItem</name>
    <message>
        <source>Adjustments not allowed
while actively holding.</source>
        <translation>Ajustes no permitidos
durante la conservación activa.</translation>
    </message>
    <message>
        <source>Date &amp; Time</source>
        <translation>Fecha y hora</translation>
    </message>
    <message>
        <source>NTP</source>
        <translation>NTP</translation>
    </message>
    <message>
        <source>Daylight Saving</source>
        <translation>Horario de verano</translation>
    </message>
    <message>
        <source>12 Hour</source>
        <translation>12 horas</translation>
    </message>
    <message>
        <source>24 Hour</source>
        <translation>24 horas</translation>
    </message>
    <message>
        <source>Time Zone:</source>
        <translation>Zona horaria:</translation>
    </message>
</context>
<context>
    <name>DayPartEditAssignItem</name>
    <message>
        <source>Vented</source>
        <translation>Ventilada</translation>
    </message>
    <message>
        <source>Solid</source>
        <translation>Sólida</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguna</translation>
    </message>
    <message>
        <source>False</source>
        <translation>Falso</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>id:</source>
        <translation>id:</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nombre:</translation>
    </message>
    <message>
        <source>Hold time:</source>
        <translation>Tiempo de conservación:</translation>
    </message>
    <message>
        <source>Warning time:</source>
        <translation>Tiempo de aviso:</translation>
    </message>
    <message>
        <source>Hold Temp:</source>
        <translation>Temp. de conservación:</translation>
    </message>
    <message>
        <source>Fan Speed:</source>
        <translation>Velocidad del ventilador:</translation>
    </message>
    <message>
        <source>Product Temp:</source>
        <translation>Temp. del producto:</translation>
    </message>
    <message>
        <source>Lid type:</source>
        <translation>Tipo de tapa:</translation>
    </message>
    <message>
        <source>Bottom type:</source>
        <translation>Tipo de fondo:</translation>
    </message>
    <message>
        <source>Zone splits:</source>
        <translation>Divisiones de zona:</translation>
    </message>
    <message>
        <source>Items:</source>
        <translation>Artículos:</translation>
    </message>
</context>
<context>
    <name>DayPartEditPanel</name>
    <message>
        <source>Breakfast</source>
        <translation>Desayuno</translation>
    </message>
    <message>
        <source>Lunch/Dinner</source>
        <translation>Comida/Cena</translation>
    </message>
</context>
<context>
    <name>DayPartSelectPanel</name>
    <message>
        <source>Breakfast</source>
        <translation>Desayuno</translation>
    </message>
    <message>
        <source>Lunch/Dinner</source>
        <translation>Comida/Cena</translation>
    </message>
</context>
<context>
    <name>DemoModeItem</name>
    <message>
        <source>Holding history erased!</source>
        <translation>¡Historial de conservación borrado!</translation>
    </message>
    <message>
        <source>Utilities</source>
        <translation>Utilidades</translation>
    </message>
    <message>
        <source>Demo mode enabled</source>
        <translation>Modo demostración activado</translation>
    </message>
    <message>
        <source>Enable screen shots</source>
        <translation>Activar capturas de pantalla</translation>
    </message>
    <message>
        <source>Products Editing</source>
        <translation>Edición de productos</translation>
    </message>
    <message>
        <source>KWO KIVO Enabled</source>
        <translation>KWO KIVO activado</translation>
    </message>
    <message>
        <source>Power Source: </source>
        <translation>Alimentación: </translation>
    </message>
    <message>
        <source>Sound test</source>
        <translation>Prueba de sonido</translation>
    </message>
    <message>
        <source>Screen test</source>
        <translation>Prueba de pantalla</translation>
    </message>
    <message>
        <source>Cancel All Holding</source>
        <translation>Cancelar toda la conservación</translation>
    </message>
    <message>
        <source>Platform Info</source>
        <translation>Info. de la plataforma</translation>
    </message>
    <message>
        <source>UI customization</source>
        <translation>Personalización de la interfaz</translation>
    </message>
    <message>
        <source>Wifi Monitor</source>
        <translation>Monitor de Wi-Fi</translation>
    </message>
    <message>
        <source>Files Import/Export</source>
        <translation>Importar/Exportar archivos</translation>
    </message>
    <message>
        <source>RFID ACCS. TESTING</source>
        <translation>PRUEBA ACCES. RFID</translation>
    </message>
</context>
<context>
    <name>ErrorLogPanel</name>
    <message>
        <source>Clearing All Error Logs</source>
        <translation>Borrando todos los registros de errores</translation>
    </message>
    <message>
        <source>Continue or Cancel</source>
        <translation>Continuar o cancelar</translation>
    </message>
    <message>
        <source>Errors Log</source>
        <translation>Registro de errores</translation>
    </message>
    <message>
        <source>Date/Time</source>
        <translation>Fecha/Hora</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Error name</source>
        <translation>Nombre del error</translation>
    </message>
    <message>
        <source>Number of records: </source>
        <translation>Número de registros: </translation>
    </message>
    <message>
        <source>First record: </source>
        <translation>Primer registro: </translation>
    </message>
    <message>
        <source>Last record: </source>
        <translation>Último registro: </translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Borrar todo</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualizar</translation>
    </message>
</context>
<context>
    <name>FilesImportExportItem</name>
    <message>
        <source>Menu files exported!</source>
        <translation>¡Archivos del menú exportados!</translation>
    </message>
    <message>
        <source>Menu files imported!</source>
        <translation>¡Archivos del menú importados!</translation>
    </message>
    <message>
        <source>Files Import/Export</source>
        <translation>Importar/Exportar archivos</translation>
    </message>
    <message>
        <source>Export Menu Files</source>
        <translation>Exportar archivos menú</translation>
    </message>
    <message>
        <source>Import Menu Files</source>
        <translation>Importar archivos menú</translation>
    </message>
    <message>
        <source>Export Screen-shots</source>
        <translation>Exportar capturas</translation>
    </message>
    <message>
        <source>Export Wifi Logs</source>
        <translation>Exportar registros Wi-Fi</translation>
    </message>
    <message>
        <source>Export Kernel Log</source>
        <translation>Exportar registro kernel</translation>
    </message>
    <message>
        <source>Export Error Log</source>
        <translation>Exportar registro errores</translation>
    </message>
    <message>
        <source>Export IoT Log</source>
        <translation>Exportar registro IoT</translation>
    </message>
    <message>
        <source>Check Flash Drive</source>
        <translation>Comprobar memoria USB</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>FwVersionsItem</name>
    <message>
        <source>System Information</source>
        <translation>Información del sistema</translation>
    </message>
    <message>
        <source>Firmware Versions</source>
        <translation>Versiones de firmware</translation>
    </message>
    <message>
        <source>Board</source>
        <translation>Placa</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versión</translation>
    </message>
    <message>
        <source>UI</source>
        <translation>IU</translation>
    </message>
    <message>
        <source>IoT</source>
        <translation>IoT</translation>
    </message>
    <message>
        <source>KIvO SDK</source>
        <translation>SDK KIvO</translation>
    </message>
    <message>
        <source>Master I/O board</source>
        <translation>Placa E/S maestra</translation>
    </message>
    <message>
        <source>Slave I/O board #1</source>
        <translation>E/S esclava n.º 1</translation>
    </message>
    <message>
        <source>Slave I/O board #2</source>
        <translation>E/S esclava n.º 2</translation>
    </message>
    <message>
        <source>Slave I/O board #3</source>
        <translation>E/S esclava n.º 3</translation>
    </message>
    <message>
        <source>Slave I/O board #4</source>
        <translation>E/S esclava n.º 4</translation>
    </message>
    <message>
        <source>Reader board #1</source>
        <translation>Placa lectora n.º 1</translation>
    </message>
    <message>
        <source>Reader board #2</source>
        <translation>Placa lectora n.º 2</translation>
    </message>
    <message>
        <source>Cabinet Information</source>
        <translation>Información del armario</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Elemento</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valor</translation>
    </message>
    <message>
        <source>Serial #:</source>
        <translation>N.º de serie:</translation>
    </message>
    <message>
        <source>Model #:</source>
        <translation>N.º de modelo:</translation>
    </message>
    <message>
        <source>Store #:</source>
        <translation>N.º de tienda:</translation>
    </message>
    <message>
        <source>Menu MD5</source>
        <translation>MD5 del menú</translation>
    </message>
</context>
<context>
    <name>GroupItemEditPanel</name>
    <message>
        <source>No products added to the group!</source>
        <translation>¡No se añadió ningún producto al grupo!</translation>
    </message>
    <message>
        <source>Group has invalid name!</source>
        <translation>¡El nombre del grupo no es válido!</translation>
    </message>
    <message>
        <source>Vented</source>
        <translation>Ventilada</translation>
    </message>
    <message>
        <source>Solid</source>
        <translation>Sólida</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguna</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Hold Temp: </source>
        <translation>Temp. de conservación: </translation>
    </message>
    <message>
        <source>Lid Type: </source>
        <translation>Tipo de tapa: </translation>
    </message>
    <message>
        <source>Zone splits: </source>
        <translation>Divisiones de zona: </translation>
    </message>
    <message>
        <source>Fan speed: </source>
        <translation>Velocidad del ventilador: </translation>
    </message>
</context>
<context>
    <name>HeaterDiagnosticBox</name>
    <message>
        <source>OFF</source>
        <translation>APAG.</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>ENC.</translation>
    </message>
</context>
<context>
    <name>HeatersDiagnosticsItem</name>
    <message>
        <source>Temperature test disabled
while actively holding.</source>
        <translation>Prueba de temperatura desactivada
durante la conservación activa.</translation>
    </message>
    <message>
        <source>Invalid fan speed!
The fan speed must lie from 0 to 100.</source>
        <translation>¡Velocidad de ventilador no válida!
La velocidad debe estar entre 0 y 100.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Control Temp:&lt;/b&gt;</source>
        <translation>&lt;b&gt;Temp. de control:&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Cancel
Test</source>
        <translation>Cancelar
prueba</translation>
    </message>
    <message>
        <source>Service
Test</source>
        <translation>Prueba de
servicio</translation>
    </message>
</context>
<context>
    <name>HiddenTagsView</name>
    <message>
        <source>Tags Not Found In Bins</source>
        <translation>Etiquetas no encontradas en bandejas</translation>
    </message>
    <message>
        <source>Tag #</source>
        <translation>Etiqueta</translation>
    </message>
    <message>
        <source>Bin #</source>
        <translation>Bandeja</translation>
    </message>
    <message>
        <source>Product</source>
        <translation>Producto</translation>
    </message>
    <message>
        <source>De-Register Tag</source>
        <translation>Baja de etiqueta</translation>
    </message>
</context>
<context>
    <name>HomeScreen</name>
    <message>
        <source>Brisolt Import Unavailable&lt;br&gt;while timers are active!</source>
        <translation>¡Importación de Brisolt no disponible&lt;br&gt;con temporizadores activos!</translation>
    </message>
</context>
<context>
    <name>JexErrorController</name>
    <message>
        <source>Master I/O communication loss.</source>
        <translation>Pérdida de comunicación con la placa E/S maestra.</translation>
    </message>
    <message>
        <source>Master I/O sys config timeout.</source>
        <translation>Tiempo agotado en la config. de sistema de la placa E/S maestra.</translation>
    </message>
    <message>
        <source>Master I/O sys config error.</source>
        <translation>Error de config. de sistema de la placa E/S maestra.</translation>
    </message>
    <message>
        <source>Thermocouple \3 shorted.</source>
        <translation>Termopar \3 en cortocircuito.</translation>
    </message>
    <message>
        <source>Thermocouple \3 open.</source>
        <translation>Termopar \3 abierto.</translation>
    </message>
    <message>
        <source>Heater \3 low temp error.</source>
        <translation>Resistencia \3: error de temp. baja.</translation>
    </message>
    <message>
        <source>Heater \3 high temp error.</source>
        <translation>Resistencia \3: error de temp. alta.</translation>
    </message>
    <message>
        <source>Thermocouple \3 reference error.</source>
        <translation>Termopar \3: error de referencia.</translation>
    </message>
    <message>
        <source>Cold junction \3 error.</source>
        <translation>Error de unión fría \3.</translation>
    </message>
    <message>
        <source>System over temperature error.</source>
        <translation>Error de sobretemperatura del sistema.</translation>
    </message>
    <message>
        <source>Zone \3 Disabled. Temperature too low.</source>
        <translation>Zona \3 desactivada. Temperatura demasiado baja.</translation>
    </message>
    <message>
        <source>Zone \3 Disabled. Temperature too high.</source>
        <translation>Zona \3 desactivada. Temperatura demasiado alta.</translation>
    </message>
    <message>
        <source>Secondary UI communication loss.</source>
        <translation>Pérdida de comunicación con la interfaz secundaria.</translation>
    </message>
    <message>
        <source>Primary UI communication loss.</source>
        <translation>Pérdida de comunicación con la interfaz principal.</translation>
    </message>
    <message>
        <source>I/O board \3 communication loss.</source>
        <translation>Pérdida de comunicación con la placa E/S \3.</translation>
    </message>
    <message>
        <source>NFC board \2 communication loss.</source>
        <translation>Pérdida de comunicación con la placa NFC \2.</translation>
    </message>
    <message>
        <source>Connection refused error. \3</source>
        <translation>Error: conexión rechazada. \3</translation>
    </message>
    <message>
        <source>Remote host closed error. \3</source>
        <translation>Error: el host remoto cerró la conexión. \3</translation>
    </message>
    <message>
        <source>Host not found error. \3</source>
        <translation>Error: host no encontrado. \3</translation>
    </message>
    <message>
        <source>Socket access error. \3</source>
        <translation>Error de acceso al socket. \3</translation>
    </message>
    <message>
        <source>Socket resource error. \3</source>
        <translation>Error de recursos del socket. \3</translation>
    </message>
    <message>
        <source>Socket timeout error.</source>
        <translation>Error: tiempo agotado en el socket.</translation>
    </message>
    <message>
        <source>Datagram too large error. \3</source>
        <translation>Error: datagrama demasiado grande. \3</translation>
    </message>
    <message>
        <source>Network error. \3</source>
        <translation>Error de red. \3</translation>
    </message>
    <message>
        <source>Address in use error. \3</source>
        <translation>Error: dirección ya en uso. \3</translation>
    </message>
    <message>
        <source>Socket address not available error. \3</source>
        <translation>Error: dirección del socket no disponible. \3</translation>
    </message>
    <message>
        <source>Unsupported socket operation error. \3</source>
        <translation>Error: operación de socket no admitida. \3</translation>
    </message>
    <message>
        <source>Proxy authentication required error. \3</source>
        <translation>Error: se requiere autenticación del proxy. \3</translation>
    </message>
    <message>
        <source>Ssl handshake failed error. \3</source>
        <translation>Error: fallo en la negociación SSL. \3</translation>
    </message>
    <message>
        <source>Unfinished socket operation error. \3</source>
        <translation>Error: operación de socket sin terminar. \3</translation>
    </message>
    <message>
        <source>Proxy connection refused error. \3</source>
        <translation>Error: conexión con el proxy rechazada. \3</translation>
    </message>
    <message>
        <source>Proxy connection closed error. \3</source>
        <translation>Error: conexión con el proxy cerrada. \3</translation>
    </message>
    <message>
        <source>Proxy connection timeout error. \3</source>
        <translation>Error: tiempo de conexión con el proxy agotado. \3</translation>
    </message>
    <message>
        <source>Proxy not found error. \3</source>
        <translation>Error: proxy no encontrado. \3</translation>
    </message>
    <message>
        <source>Proxy protocol error. \3</source>
        <translation>Error de protocolo del proxy. \3</translation>
    </message>
    <message>
        <source>Operation error. \3</source>
        <translation>Error de operación. \3</translation>
    </message>
    <message>
        <source>Ssl internal error. \3</source>
        <translation>Error interno de SSL. \3</translation>
    </message>
    <message>
        <source>Ssl invalid user data error. \3</source>
        <translation>Error de SSL: datos de usuario no válidos. \3</translation>
    </message>
    <message>
        <source>Temporary error. \3</source>
        <translation>Error temporal. \3</translation>
    </message>
    <message>
        <source>KIVO SDK Error.</source>
        <translation>Error del SDK de KIVO.</translation>
    </message>
    <message>
        <source>Event handler is not set.</source>
        <translation>Controlador de eventos no definido.</translation>
    </message>
    <message>
        <source>Domain name is not set.</source>
        <translation>Nombre de dominio no definido.</translation>
    </message>
    <message>
        <source>Root CA file is  null.</source>
        <translation>Archivo de la CA raíz nulo.</translation>
    </message>
    <message>
        <source>Manufacturer name is missing.</source>
        <translation>Falta el nombre del fabricante.</translation>
    </message>
    <message>
        <source>Model number is missing.</source>
        <translation>Falta el número de modelo.</translation>
    </message>
    <message>
        <source>Serial number is missing.</source>
        <translation>Falta el número de serie.</translation>
    </message>
    <message>
        <source>Device descriptor is missing.</source>
        <translation>Falta el descriptor del dispositivo.</translation>
    </message>
    <message>
        <source>Location number is missing.</source>
        <translation>Falta el número de ubicación.</translation>
    </message>
    <message>
        <source>Serial number is not alpha-numeric.</source>
        <translation>El número de serie no es alfanumérico.</translation>
    </message>
    <message>
        <source>Device descriptor format is incorrect.</source>
        <translation>Formato del descriptor del dispositivo incorrecto.</translation>
    </message>
    <message>
        <source>Device software Id is missing.</source>
        <translation>Falta el ID de software del dispositivo.</translation>
    </message>
    <message>
        <source>Failed to initialize KIvO.</source>
        <translation>Error al inicializar KIvO.</translation>
    </message>
    <message>
        <source>Failed to publish due to unauthorized topic.</source>
        <translation>Error al publicar: tema no autorizado.</translation>
    </message>
    <message>
        <source>Failed to subscribe due to unauthorized topic.</source>
        <translation>Error al suscribirse: tema no autorizado.</translation>
    </message>
    <message>
        <source>Client ID and client secret key is expired or revoked.</source>
        <translation>ID de cliente y clave secreta de cliente caducados o revocados.</translation>
    </message>
    <message>
        <source>Refresh token is expired or revoked.</source>
        <translation>Token de actualización caducado o revocado.</translation>
    </message>
    <message>
        <source>Unexpected unclassified error.</source>
        <translation>Error inesperado no clasificado.</translation>
    </message>
    <message>
        <source>General underlying TCP/IP error.</source>
        <translation>Error general de la capa TCP/IP.</translation>
    </message>
    <message>
        <source>Error connecting to TCP/IP socket.</source>
        <translation>Error al conectar con el socket TCP/IP.</translation>
    </message>
    <message>
        <source>Error reading from TCP/IP socket.</source>
        <translation>Error al leer del socket TCP/IP.</translation>
    </message>
    <message>
        <source>Error writing to TCP/IP socket.</source>
        <translation>Error al escribir en el socket TCP/IP.</translation>
    </message>
    <message>
        <source>General underlying HTTP error.</source>
        <translation>Error general de la capa HTTP.</translation>
    </message>
    <message>
        <source>Error on HTTP GET.</source>
        <translation>Error en HTTP GET.</translation>
    </message>
    <message>
        <source>Error on HTTP POST.</source>
        <translation>Error en HTTP POST.</translation>
    </message>
    <message>
        <source>MQTT connect failed due to SSL hostname error.</source>
        <translation>Fallo de conexión MQTT: error de nombre de host SSL.</translation>
    </message>
    <message>
        <source>Checksum of the downloaded file does not match with the specified checksum.</source>
        <translation>La suma de comprobación del archivo descargado no coincide con la indicada.</translation>
    </message>
    <message>
        <source>Signature of the checksum cannot be validated.</source>
        <translation>No se puede validar la firma de la suma de comprobación.</translation>
    </message>
    <message>
        <source>Error is returned when the kid does not reference.</source>
        <translation>Error: el «kid» no hace referencia a ninguna clave.</translation>
    </message>
    <message>
        <source>Publish or subscribe failed due ping request failure.</source>
        <translation>Fallo al publicar o suscribirse: fallo de la solicitud ping.</translation>
    </message>
    <message>
        <source>Device init return failed.</source>
        <translation>Fallo en la inicialización del dispositivo.</translation>
    </message>
    <message>
        <source>Trying to connect to MQTT when there is already a connection.</source>
        <translation>Intento de conexión MQTT cuando ya existe una conexión.</translation>
    </message>
    <message>
        <source>MQTT publish/subscribe failed due to disconnection or failure to connect.</source>
        <translation>Fallo de publicación/suscripción MQTT: desconexión o fallo de conexión.</translation>
    </message>
    <message>
        <source>Unknown underlying MQTT error.</source>
        <translation>Error de MQTT desconocido.</translation>
    </message>
    <message>
        <source>Unknown error.</source>
        <translation>Error desconocido.</translation>
    </message>
</context>
<context>
    <name>LanguagesPanel</name>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
</context>
<context>
    <name>MasterIoManager</name>
    <message>
        <source>I/O Configuration set timed out</source>
        <translation>Aplicación de la configuración E/S: tiempo agotado</translation>
    </message>
    <message>
        <source>I/O Configuration set error</source>
        <translation>Error al aplicar la configuración E/S</translation>
    </message>
    <message>
        <source>&lt;b&gt;NFC ERROR!&lt;/b&gt;&lt;br&gt;Auto tray detection disabled!</source>
        <translation>&lt;b&gt;¡ERROR NFC!&lt;/b&gt;&lt;br&gt;¡Detección auto de bandejas desactivada!</translation>
    </message>
</context>
<context>
    <name>MasterSync</name>
    <message>
        <source>Communicating with Secondary UI</source>
        <translation>Comunicando con la interfaz secundaria</translation>
    </message>
    <message>
        <source>&lt;b&gt;System Error&lt;/b&gt;&lt;br&gt;</source>
        <translation>&lt;b&gt;Error del sistema&lt;/b&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>Primary UI communication loss.</source>
        <translation>Pérdida de comunicación con la interfaz principal.</translation>
    </message>
    <message>
        <source>Secondary UI communication loss.</source>
        <translation>Pérdida de comunicación con la interfaz secundaria.</translation>
    </message>
    <message>
        <source>&lt;b&gt;System Error&lt;/b&gt;&lt;br&gt;Secondary UI NOT FOUND!</source>
        <translation>&lt;b&gt;Error del sistema&lt;/b&gt;&lt;br&gt;¡Interfaz secundaria NO ENCONTRADA!</translation>
    </message>
    <message>
        <source>Checking for Brisolt import</source>
        <translation>Comprobando importación de Brisolt</translation>
    </message>
    <message>
        <source>Default Day-Part loading</source>
        <translation>Cargando turno predeterminado</translation>
    </message>
    <message>
        <source>Checking for Holding Restoration</source>
        <translation>Comprobando reanudación de la conservación</translation>
    </message>
    <message>
        <source>Waiting for Primary UI.</source>
        <translation>Esperando a la interfaz principal.</translation>
    </message>
</context>
<context>
    <name>MessageDialog</name>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Silence Alarm</source>
        <translation>Silenciar</translation>
    </message>
</context>
<context>
    <name>MonthCalendar</name>
    <message>
        <source>January</source>
        <translation>Enero</translation>
    </message>
    <message>
        <source>February</source>
        <translation>Febrero</translation>
    </message>
    <message>
        <source>March</source>
        <translation>Marzo</translation>
    </message>
    <message>
        <source>April</source>
        <translation>Abril</translation>
    </message>
    <message>
        <source>May</source>
        <translation>Mayo</translation>
    </message>
    <message>
        <source>June</source>
        <translation>Junio</translation>
    </message>
    <message>
        <source>July</source>
        <translation>Julio</translation>
    </message>
    <message>
        <source>August</source>
        <translation>Agosto</translation>
    </message>
    <message>
        <source>September</source>
        <translation>Septiembre</translation>
    </message>
    <message>
        <source>October</source>
        <translation>Octubre</translation>
    </message>
    <message>
        <source>November</source>
        <translation>Noviembre</translation>
    </message>
    <message>
        <source>December</source>
        <translation>Diciembre</translation>
    </message>
    <message>
        <source>Su</source>
        <translation>Do</translation>
    </message>
    <message>
        <source>Mo</source>
        <translation>Lu</translation>
    </message>
    <message>
        <source>Tu</source>
        <translation>Ma</translation>
    </message>
    <message>
        <source>We</source>
        <translation>Mi</translation>
    </message>
    <message>
        <source>Th</source>
        <translation>Ju</translation>
    </message>
    <message>
        <source>Fr</source>
        <translation>Vi</translation>
    </message>
    <message>
        <source>Sa</source>
        <translation>Sá</translation>
    </message>
</context>
<context>
    <name>NetworkSettingsItem</name>
    <message>
        <source>Enabled</source>
        <translation>Activado</translation>
    </message>
    <message>
        <source>SSID</source>
        <translation>SSID</translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>Dirección IP</translation>
    </message>
    <message>
        <source>Netmask</source>
        <translation>Máscara de red</translation>
    </message>
    <message>
        <source>Default Gateway</source>
        <translation>Puerta de enlace</translation>
    </message>
    <message>
        <source>Static IP needs all four numbers of:</source>
        <translation>La IP estática necesita los cuatro números de:</translation>
    </message>
</context>
<context>
    <name>NfcAccsTestPanel</name>
    <message>
        <source>Universal Tag</source>
        <translation>Etiqueta universal</translation>
    </message>
    <message>
        <source>RFID Accessory Testing</source>
        <translation>Prueba de accesorios RFID</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>PagerCodeEntry</name>
    <message>
        <source>Too many failed attempts.
Call service.</source>
        <translation>Demasiados intentos fallidos.
Llame al servicio técnico.</translation>
    </message>
    <message>
        <source>PIN #</source>
        <translation>PIN</translation>
    </message>
    <message>
        <source>Changes pending. Please accept or cancel before re-locking.</source>
        <translation>Cambios pendientes. Acéptelos o cancélelos antes de volver a bloquear.</translation>
    </message>
</context>
<context>
    <name>PagerDock</name>
    <message>
        <source>Manager&apos;s PIN# was reset.</source>
        <translation>Se restableció el PIN del gerente.</translation>
    </message>
</context>
<context>
    <name>PasswordsServiceItem</name>
    <message>
        <source>NEW PIN#</source>
        <translation>NUEVO PIN</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Contraseña</translation>
    </message>
    <message>
        <source>Manager&apos;s : </source>
        <translation>Gerente : </translation>
    </message>
    <message>
        <source>PIN# not accepted</source>
        <translation>PIN no aceptado</translation>
    </message>
</context>
<context>
    <name>PlatformInfoDialog</name>
    <message>
        <source>Platform Info</source>
        <translation>Info. de la plataforma</translation>
    </message>
</context>
<context>
    <name>ProductItemEditPanel</name>
    <message>
        <source>Product will be removed from group(s)&lt;br&gt;products list</source>
        <translation>El producto se quitará de la lista&lt;br&gt;de productos del grupo o grupos</translation>
    </message>
    <message>
        <source>Invalid hold time value!</source>
        <translation>¡Tiempo de conservación no válido!</translation>
    </message>
    <message>
        <source>Invalid warn time value!</source>
        <translation>¡Tiempo de aviso no válido!</translation>
    </message>
    <message>
        <source>Invalid product name!</source>
        <translation>¡Nombre de producto no válido!</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Hold Temp</source>
        <translation>Temp. de conservación</translation>
    </message>
    <message>
        <source>Product temp</source>
        <translation>Temp. del producto</translation>
    </message>
    <message>
        <source>Hold time</source>
        <translation>Tiempo de conservación</translation>
    </message>
    <message>
        <source>Warning time</source>
        <translation>Tiempo de aviso</translation>
    </message>
    <message>
        <source>Fan speed</source>
        <translation>Velocidad del ventilador</translation>
    </message>
    <message>
        <source>Zone splits:</source>
        <translation>Divisiones de zona:</translation>
    </message>
    <message>
        <source>Lid type:</source>
        <translation>Tipo de tapa:</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguna</translation>
    </message>
    <message>
        <source>Solid</source>
        <translation>Sólida</translation>
    </message>
    <message>
        <source>Vented</source>
        <translation>Ventilada</translation>
    </message>
    <message>
        <source>Bottom type:</source>
        <translation>Tipo de fondo:</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>False</source>
        <translation>Falso</translation>
    </message>
</context>
<context>
    <name>ProductsListPanel</name>
    <message>
        <source>Vented</source>
        <translation>Ventilada</translation>
    </message>
    <message>
        <source>Solid</source>
        <translation>Sólida</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguna</translation>
    </message>
    <message>
        <source>False</source>
        <translation>Falso</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Product Editing Unavailable&lt;br&gt;while timers are active!</source>
        <translation>Edición de productos no disponible&lt;br&gt;mientras haya temporizadores activos.</translation>
    </message>
    <message>
        <source>DayPart Editing Unavailable&lt;br&gt;while timers are active!</source>
        <translation>Edición de turnos no disponible&lt;br&gt;mientras haya temporizadores activos.</translation>
    </message>
    <message>
        <source>Too many failed attempts.
Call service.</source>
        <translation>Demasiados intentos fallidos.
Llame al servicio técnico.</translation>
    </message>
    <message>
        <source>PIN #</source>
        <translation>PIN</translation>
    </message>
    <message>
        <source>Products Editing Cancelled&lt;br&gt;due to active timers.</source>
        <translation>Edición de productos cancelada&lt;br&gt;por temporizadores activos.</translation>
    </message>
    <message>
        <source>Delete group</source>
        <translation>Eliminar el grupo</translation>
    </message>
    <message>
        <source>Delete product</source>
        <translation>Eliminar el producto</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Empty groups are deleted</source>
        <translation>Se eliminan los grupos vacíos</translation>
    </message>
    <message>
        <source>Product will be removed from day-part(s)&lt;br&gt;assignments</source>
        <translation>El producto se quitará de las asignaciones&lt;br&gt;de turno(s)</translation>
    </message>
    <message>
        <source>Group will be removed from day-part(s)&lt;br&gt;assignments</source>
        <translation>El grupo se quitará de las asignaciones&lt;br&gt;de turno(s)</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Remove Bin day-part assignment?</source>
        <translation>¿Quitar la asignación de esta bandeja?</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Save changes?</source>
        <translation>¿Guardar los cambios?</translation>
    </message>
    <message>
        <source>Changes could not be saved!&lt;br&gt;Try again or call service.</source>
        <translation>¡No se pudieron guardar los cambios!&lt;br&gt;Inténtelo de nuevo o llame al servicio técnico.</translation>
    </message>
</context>
<context>
    <name>SerialModelNumbersDialog</name>
    <message>
        <source>Serial #:</source>
        <translation>N.º de serie:</translation>
    </message>
    <message>
        <source>Model #:</source>
        <translation>N.º de modelo:</translation>
    </message>
    <message>
        <source>Store #:</source>
        <translation>N.º de tienda:</translation>
    </message>
</context>
<context>
    <name>ServiceListView</name>
    <message>
        <source>Heater test unavailable&lt;br&gt;while timers are active!</source>
        <translation>¡Prueba de resistencias no disponible&lt;br&gt;con temporizadores activos!</translation>
    </message>
    <message>
        <source>All service panels unlocked!</source>
        <translation>¡Todos los paneles de servicio desbloqueados!</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>Date &amp; Time</source>
        <translation>Fecha y hora</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Cabinet Names</source>
        <translation>Nombres de armarios</translation>
    </message>
    <message>
        <source>Wi-Fi Networking</source>
        <translation>Red Wi-Fi</translation>
    </message>
    <message>
        <source>Zone Diagnostics</source>
        <translation>Diagnóstico de zonas</translation>
    </message>
    <message>
        <source>Errors Log</source>
        <translation>Registro de errores</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Contraseña</translation>
    </message>
    <message>
        <source>System Information</source>
        <translation>Información del sistema</translation>
    </message>
    <message>
        <source>Utilities</source>
        <translation>Utilidades</translation>
    </message>
</context>
<context>
    <name>StaticAddressCheck</name>
    <message>
        <source>The IP address is missing.</source>
        <translation>Falta la dirección IP.</translation>
    </message>
    <message>
        <source>The netmask is missing.</source>
        <translation>Falta la máscara de red.</translation>
    </message>
    <message>
        <source>The default gateway is missing.</source>
        <translation>Falta la puerta de enlace predeterminada.</translation>
    </message>
    <message>
        <source>The IP address cannot be 0.0.0.0.</source>
        <translation>La dirección IP no puede ser 0.0.0.0.</translation>
    </message>
    <message>
        <source>The netmask must be ones followed by zeros, like 255.255.255.0.</source>
        <translation>La máscara de red debe ser unos seguidos de ceros, como 255.255.255.0.</translation>
    </message>
    <message>
        <source>The default gateway cannot be 0.0.0.0.</source>
        <translation>La puerta de enlace predeterminada no puede ser 0.0.0.0.</translation>
    </message>
</context>
<context>
    <name>SystemUpdateScreen</name>
    <message>
        <source>Brisolt file imported: </source>
        <translation>Archivo Brisolt importado: </translation>
    </message>
    <message>
        <source>File version is not supported: </source>
        <translation>Versión de archivo no admitida: </translation>
    </message>
    <message>
        <source>Brisolt file import failed: </source>
        <translation>Error al importar el archivo Brisolt: </translation>
    </message>
    <message>
        <source>Bri Solt Import</source>
        <translation>Importación Bri Solt</translation>
    </message>
</context>
<context>
    <name>TrayBar</name>
    <message>
        <source>Reset?</source>
        <translation>¿Reiniciar?</translation>
    </message>
    <message>
        <source>Product&lt;br&gt;Mismatch</source>
        <translation>Producto&lt;br&gt;distinto</translation>
    </message>
    <message>
        <source>Menu&lt;br&gt;Mismatch</source>
        <translation>Menú&lt;br&gt;distinto</translation>
    </message>
    <message>
        <source>Invalid&lt;br&gt;product definition</source>
        <translation>Definición de&lt;br&gt;producto no válida</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>En espera</translation>
    </message>
</context>
<context>
    <name>UiSkinItem</name>
    <message>
        <source>UI customization</source>
        <translation>Personalización de la interfaz</translation>
    </message>
    <message>
        <source>Dock-area background color</source>
        <translation>Color de fondo de la barra lateral</translation>
    </message>
    <message>
        <source>Page-dots border color</source>
        <translation>Color del borde de los puntos de página</translation>
    </message>
    <message>
        <source>Page-dots fill color</source>
        <translation>Color de relleno de los puntos de página</translation>
    </message>
    <message>
        <source>Service Title font color</source>
        <translation>Color del título de las páginas de servicio</translation>
    </message>
    <message>
        <source>Service Title font size</source>
        <translation>Tamaño del título de las páginas de servicio</translation>
    </message>
    <message>
        <source>General Panel background color</source>
        <translation>Color de fondo de los paneles</translation>
    </message>
    <message>
        <source>Keyboard Button color</source>
        <translation>Color de las teclas del teclado</translation>
    </message>
    <message>
        <source>Keyboard Button text color</source>
        <translation>Color del texto de las teclas</translation>
    </message>
    <message>
        <source>Dialog background color</source>
        <translation>Color de fondo de los diálogos</translation>
    </message>
    <message>
        <source>General font color</source>
        <translation>Color general del texto</translation>
    </message>
</context>
<context>
    <name>UpdatesListView</name>
    <message>
        <source>All update panels unlocked!</source>
        <translation>¡Todos los paneles de actualización desbloqueados!</translation>
    </message>
</context>
<context>
    <name>VscrollMessageDialog</name>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>WifiKeyCheck</name>
    <message>
        <source>A Wi-Fi password of 64 characters must be all hex digits (0-9, A-F).</source>
        <translation>Una contraseña Wi-Fi de 64 caracteres debe tener solo dígitos hexadecimales (0-9, A-F).</translation>
    </message>
    <message>
        <source>The Wi-Fi password must be 8 to 63 characters long, or 64 hex digits.</source>
        <translation>La contraseña Wi-Fi debe tener de 8 a 63 caracteres, o 64 dígitos hexadecimales.</translation>
    </message>
    <message>
        <source>The Wi-Fi password may hold only English letters, digits, blanks and keyboard symbols.</source>
        <translation>La contraseña Wi-Fi solo puede contener letras sin acentos, dígitos, espacios y símbolos del teclado.</translation>
    </message>
    <message>
        <source>The Wi-Fi network name (SSID) must be 1 to 32 bytes long, where a letter with an accent takes two, and may contain no tabs or other control characters.</source>
        <translation>El nombre de la red Wi-Fi (SSID) debe tener de 1 a 32 bytes, donde una letra con acento ocupa dos, y no puede contener tabulaciones ni otros caracteres de control.</translation>
    </message>
</context>
<context>
    <name>WifiSettingsDialog</name>
    <message>
        <source>SSID</source>
        <translation>SSID</translation>
    </message>
    <message>
        <source>scan</source>
        <translation>buscar</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Contraseña</translation>
    </message>
    <message>
        <source>WPA Enabled</source>
        <translation>WPA activado</translation>
    </message>
    <message>
        <source>Identity</source>
        <translation>Identidad</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>WifiSsidsList</name>
    <message>
        <source>Wifi SSIDs</source>
        <translation>SSID Wi-Fi</translation>
    </message>
    <message>
        <source>SSID</source>
        <translation>SSID</translation>
    </message>
    <message>
        <source>MacAddr</source>
        <translation>Dir. MAC</translation>
    </message>
    <message>
        <source>Signal Level</source>
        <translation>Nivel señal</translation>
    </message>
    <message>
        <source>Freq(GHz)</source>
        <translation>Frec.(GHz)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>ZoneManager</name>
    <message>
        <source>Zone error: temperature too low.</source>
        <translation>Error de zona: temperatura demasiado baja.</translation>
    </message>
    <message>
        <source>Zone error: temperature too high</source>
        <translation>Error de zona: temperatura demasiado alta</translation>
    </message>
    <message>
        <source>Zone error: temp. B too low.</source>
        <translation>Error de zona: temp. B demasiado baja.</translation>
    </message>
    <message>
        <source>Zone error: temp. B too high</source>
        <translation>Error de zona: temp. B demasiado alta</translation>
    </message>
    <message>
        <source>I/O board comm loss.</source>
        <translation>Pérdida com. placa E/S.</translation>
    </message>
    <message>
        <source>Primary I/O board comm lost.</source>
        <translation>Com. placa E/S principal perdida.</translation>
    </message>
    <message>
        <source>Primary UI communication loss.</source>
        <translation>Pérdida de comunicación con la interfaz principal.</translation>
    </message>
</context>
<context>
    <name>ZonesHeatersServiceItem</name>
    <message>
        <source>Heater test unavailable&lt;br&gt;while timers are active!</source>
        <translation>¡Prueba de resistencias no disponible&lt;br&gt;con temporizadores activos!</translation>
    </message>
    <message>
        <source>Tests cancelled. Active timers.</source>
        <translation>Pruebas canceladas. Temporizadores activos.</translation>
    </message>
    <message>
        <source>Zone Diagnostics</source>
        <translation>Diagnóstico de zonas</translation>
    </message>
</context>
<context>
    <name>ZqUsbUpdateItem</name>
    <message>
        <source>&lt;b&gt;Brisolt&lt;/b&gt; Update</source>
        <translation>Actualización &lt;b&gt;Brisolt&lt;/b&gt;</translation>
    </message>
    <message>
        <source>No Brisolt files found!</source>
        <translation>¡No se encontraron archivos Brisolt!</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Power Interrupted</source>
        <translation>Corte de corriente</translation>
    </message>
    <message>
        <source>Keep active timers</source>
        <translation>Mantener temporizadores activos</translation>
    </message>
    <message>
        <source>Clear active timers</source>
        <translation>Borrar temporizadores activos</translation>
    </message>
    <message>
        <source>Firmware update in progress...</source>
        <translation>Actualización de firmware en curso...</translation>
    </message>
    <message>
        <source>Menu update in progress...</source>
        <translation>Actualización del menú en curso...</translation>
    </message>
    <message>
        <source>&lt;b&gt;System Error:&lt;/b&gt;&lt;br&gt;Modbus Link Broken.</source>
        <translation>&lt;b&gt;Error del sistema:&lt;/b&gt;&lt;br&gt;Enlace Modbus interrumpido.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Waiting for hold&lt;br&gt;restoration confirmation&lt;/b&gt;</source>
        <translation>&lt;b&gt;Esperando confirmación de&lt;br&gt;reanudación de la conservación&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;System Error&lt;/b&gt;&lt;br&gt;System over temperature error! Check surrounding area for heat source.</source>
        <translation>&lt;b&gt;Error del sistema&lt;/b&gt;&lt;br&gt;¡Sobretemperatura del sistema! Busque una fuente de calor cercana.</translation>
    </message>
    <message>
        <source>Invalid ID connector!</source>
        <translation>¡Conector de ID no válido!</translation>
    </message>
</context>
</TS>
