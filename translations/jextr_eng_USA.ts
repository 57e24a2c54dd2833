<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
<context>
    <name>CabinetManager</name>
    <message>
        <source>&lt;b&gt;NFC ERROR!&lt;/b&gt;&lt;br&gt;Auto tray detection disabled!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its files could not be stored here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its files did not all arrive.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Menu of the other UI not taken:&lt;br&gt;%1&lt;br&gt;The menu in use is kept.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The other UI has a newer menu.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It could not be stored on the other UI.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Menu saved here not kept:&lt;br&gt;%1&lt;br&gt;The menu of the other UI replaces it.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CabinetNamePanel</name>
    <message>
        <source>Cabinet Names</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This Cabinet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cabinet #:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reserve Cabinet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Point-of-Use Cabinet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Cabinet Names</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CabinetSettingsItem</name>
    <message>
        <source>Cabinet Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use-First</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group-Dots</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Split View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Individual Day-Parts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Product Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font size: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sound level: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CanbusManager</name>
    <message>
        <source>Missing packets error!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File CRC error!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File transfer failed:&lt;br&gt;%1&lt;br&gt;%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConfigurationManager</name>
    <message>
        <source>Reserve Cabinet #%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Point-of-Use Cabinet #%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CookbookProductsTab</name>
    <message>
        <source>id:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hold time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hold Temp:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fan Speed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Product Temp:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lid type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zone splits:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Items:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DateTimeItem</name>
    <message>
        <source>Adjustments not allowed
while actively holding.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date &amp; Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NTP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Daylight Saving</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>12 Hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>24 Hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time Zone:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DayPartEditAssignItem</name>
    <message>
        <source>Vented</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Solid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>False</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>id:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hold time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hold Temp:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fan Speed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Product Temp:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lid type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zone splits:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Items:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DayPartEditPanel</name>
    <message>
        <source>Breakfast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lunch/Dinner</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DayPartSelectPanel</name>
    <message>
        <source>Breakfast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lunch/Dinner</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DemoModeItem</name>
    <message>
        <source>Holding history erased!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Utilities</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Demo mode enabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable screen shots</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Products Editing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KWO KIVO Enabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Power Source: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sound test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screen test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel All Holding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Platform Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UI customization</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wifi Monitor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files Import/Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RFID ACCS. TESTING</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ErrorLogPanel</name>
    <message>
        <source>Clearing All Error Logs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continue or Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Errors Log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date/Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of records: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First record: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last record: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FilesImportExportItem</name>
    <message>
        <source>Menu files exported!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Menu files imported!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files Import/Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Menu Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Menu Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Screen-shots</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Wifi Logs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Kernel Log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Error Log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export IoT Log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check Flash Drive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FwVersionsItem</name>
    <message>
        <source>System Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware Versions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Board</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IoT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KIvO SDK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Master I/O board</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slave I/O board #1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slave I/O board #2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slave I/O board #3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slave I/O board #4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reader board #1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reader board #2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cabinet Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial #:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model #:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Store #:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Menu MD5</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GroupItemEditPanel</name>
    <message>
        <source>No products added to the group!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group has invalid name!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vented</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Solid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hold Temp: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lid Type: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zone splits: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fan speed: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HeaterDiagnosticBox</name>
    <message>
        <source>OFF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ON</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HeatersDiagnosticsItem</name>
    <message>
        <source>Temperature test disabled
while actively holding.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid fan speed!
The fan speed must lie from 0 to 100.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Control Temp:&lt;/b&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel
Test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Service
Test</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HiddenTagsView</name>
    <message>
        <source>Tags Not Found In Bins</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tag #</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bin #</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Product</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>De-Register Tag</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HomeScreen</name>
    <message>
        <source>Brisolt Import Unavailable&lt;br&gt;while timers are active!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>JexErrorController</name>
    <message>
        <source>Master I/O communication loss.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Master I/O sys config timeout.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Master I/O sys config error.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thermocouple \3 shorted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thermocouple \3 open.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Heater \3 low temp error.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Heater \3 high temp error.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thermocouple \3 reference error.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cold junction \3 error.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System over temperature error.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zone \3 Disabled. Temperature too low.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zone \3 Disabled. Temperature too high.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Secondary UI communication loss.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Primary UI communication loss.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I/O board \3 communication loss.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NFC board \2 communication loss.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection refused error. \3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remote host closed error. \3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Host not found error. \3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Socket access error. \3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Socket resource error. \3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Socket timeout error.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Datagram too large error. \3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network error. \3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address in use error. \3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Socket address not available error. \3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported socket operation error. \3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proxy authentication required error. \3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ssl handshake failed error. \3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unfinished socket operation error. \3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proxy connection refused error. \3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proxy connection closed error. \3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proxy connection timeout error. \3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proxy not found error. \3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proxy protocol error. \3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation error. \3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ssl internal error. \3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ssl invalid user data error. \3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temporary error. \3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KIVO SDK Error.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Event handler is not set.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Domain name is not set.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Root CA file is  null.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manufacturer name is missing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model number is missing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial number is missing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device descriptor is missing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Location number is missing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial number is not alpha-numeric.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device descriptor format is incorrect.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device software Id is missing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to initialize KIvO.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to publish due to unauthorized topic.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to subscribe due to unauthorized topic.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Client ID and client secret key is expired or revoked.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh token is expired or revoked.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unexpected unclassified error.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General underlying TCP/IP error.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error connecting to TCP/IP socket.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error reading from TCP/IP socket.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error writing to TCP/IP socket.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General underlying HTTP error.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error on HTTP GET.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error on HTTP POST.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MQTT connect failed due to SSL hostname error.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checksum of the downloaded file does not match with the specified checksum.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signature of the checksum cannot be validated.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error is returned when the kid does not reference.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Publish or subscribe failed due ping request failure.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device init return failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trying to connect to MQTT when there is already a connection.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MQTT publish/subscribe failed due to disconnection or failure to connect.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown underlying MQTT error.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown error.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LanguagesPanel</name>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MasterIoManager</name>
    <message>
        <source>I/O Configuration set timed out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I/O Configuration set error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;NFC ERROR!&lt;/b&gt;&lt;br&gt;Auto tray detection disabled!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MasterSync</name>
    <message>
        <source>Communicating with Secondary UI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;System Error&lt;/b&gt;&lt;br&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Primary UI communication loss.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Secondary UI communication loss.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;System Error&lt;/b&gt;&lt;br&gt;Secondary UI NOT FOUND!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking for Brisolt import</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default Day-Part loading</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking for Holding Restoration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for Primary UI.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MessageDialog</name>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Silence Alarm</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MonthCalendar</name>
    <message>
        <source>January</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>February</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>March</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>April</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>May</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>June</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>July</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>August</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>September</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>October</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>November</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>December</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Su</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>We</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Th</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fr</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sa</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NetworkSettingsItem</name>
    <message>
        <source>Enabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SSID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Netmask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default Gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Static IP needs all four numbers of:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NfcAccsTestPanel</name>
    <message>
        <source>Universal Tag</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RFID Accessory Testing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PagerCodeEntry</name>
    <message>
        <source>Too many failed attempts.
Call service.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PIN #</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changes pending. Please accept or cancel before re-locking.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PagerDock</name>
    <message>
        <source>Manager&apos;s PIN# was reset.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PasswordsServiceItem</name>
    <message>
        <source>NEW PIN#</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manager&apos;s : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PIN# not accepted</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlatformInfoDialog</name>
    <message>
        <source>Platform Info</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProductItemEditPanel</name>
    <message>
        <source>Product will be removed from group(s)&lt;br&gt;products list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid hold time value!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid warn time value!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid product name!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hold Temp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Product temp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hold time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fan speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zone splits:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lid type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Solid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vented</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>False</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProductsListPanel</name>
    <message>
        <source>Vented</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Solid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>False</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Product Editing Unavailable&lt;br&gt;while timers are active!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DayPart Editing Unavailable&lt;br&gt;while timers are active!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too many failed attempts.
Call service.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PIN #</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Products Editing Cancelled&lt;br&gt;due to active timers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete product</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty groups are deleted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Product will be removed from day-part(s)&lt;br&gt;assignments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group will be removed from day-part(s)&lt;br&gt;assignments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove Bin day-part assignment?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save changes?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changes could not be saved!&lt;br&gt;Try again or call service.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SerialModelNumbersDialog</name>
    <message>
        <source>Serial #:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model #:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Store #:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ServiceListView</name>
    <message>
        <source>Heater test unavailable&lt;br&gt;while timers are active!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All service panels unlocked!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date &amp; Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cabinet Names</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wi-Fi Networking</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zone Diagnostics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Errors Log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Utilities</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StaticAddressCheck</name>
    <message>
        <source>The IP address is missing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The netmask is missing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The default gateway is missing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The IP address cannot be 0.0.0.0.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The netmask must be ones followed by zeros, like 255.255.255.0.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The default gateway cannot be 0.0.0.0.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SystemUpdateScreen</name>
    <message>
        <source>Brisolt file imported: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File version is not supported: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brisolt file import failed: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bri Solt Import</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TrayBar</name>
    <message>
        <source>Reset?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Product&lt;br&gt;Mismatch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Menu&lt;br&gt;Mismatch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid&lt;br&gt;product definition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UiSkinItem</name>
    <message>
        <source>UI customization</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dock-area background color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page-dots border color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page-dots fill color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Service Title font color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Service Title font size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General Panel background color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keyboard Button color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keyboard Button text color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dialog background color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General font color</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpdatesListView</name>
    <message>
        <source>All update panels unlocked!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VscrollMessageDialog</name>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WifiKeyCheck</name>
    <message>
        <source>A Wi-Fi password of 64 characters must be all hex digits (0-9, A-F).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Wi-Fi password must be 8 to 63 characters long, or 64 hex digits.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Wi-Fi password may hold only English letters, digits, blanks and keyboard symbols.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Wi-Fi network name (SSID) must be 1 to 32 bytes long, where a letter with an accent takes two, and may contain no tabs or other control characters.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WifiSettingsDialog</name>
    <message>
        <source>SSID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WPA Enabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Identity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WifiSsidsList</name>
    <message>
        <source>Wifi SSIDs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SSID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MacAddr</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signal Level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Freq(GHz)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZoneManager</name>
    <message>
        <source>Zone error: temperature too low.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zone error: temperature too high</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zone error: temp. B too low.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zone error: temp. B too high</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I/O board comm loss.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Primary I/O board comm lost.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Primary UI communication loss.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZonesHeatersServiceItem</name>
    <message>
        <source>Heater test unavailable&lt;br&gt;while timers are active!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tests cancelled. Active timers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zone Diagnostics</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZqUsbUpdateItem</name>
    <message>
        <source>&lt;b&gt;Brisolt&lt;/b&gt; Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Brisolt files found!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Power Interrupted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep active timers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear active timers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware update in progress...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Menu update in progress...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;System Error:&lt;/b&gt;&lt;br&gt;Modbus Link Broken.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Waiting for hold&lt;br&gt;restoration confirmation&lt;/b&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;System Error&lt;/b&gt;&lt;br&gt;System over temperature error! Check surrounding area for heat source.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid ID connector!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
