<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en_US">
<context>
    <name>CabinetManager</name>
    <message>
        <source>&lt;b&gt;NFC ERROR!&lt;/b&gt;&lt;br&gt;Auto tray detection disabled!</source>
        <translation>&lt;b&gt;ERREUR NFC&#xa0;!&lt;/b&gt;&lt;br&gt;Détection auto des bacs désactivée&#xa0;!</translation>
    </message>
    <message>
        <source>Its files could not be stored here.</source>
        <translation>Ses fichiers n&apos;ont pas pu être enregistrés ici.</translation>
    </message>
    <message>
        <source>Its files did not all arrive.</source>
        <translation>Ses fichiers ne sont pas tous arrivés.</translation>
    </message>
    <message>
        <source>Menu of the other UI not taken:&lt;br&gt;%1&lt;br&gt;The menu in use is kept.</source>
        <translation>Menu de l&apos;autre interface non repris&#xa0;:&lt;br&gt;%1&lt;br&gt;Le menu en service est conservé.</translation>
    </message>
    <message>
        <source>The other UI has a newer menu.</source>
        <translation>L&apos;autre interface a un menu plus récent.</translation>
    </message>
    <message>
        <source>It could not be stored on the other UI.</source>
        <translation>Il n&apos;a pas pu être enregistré sur l&apos;autre interface.</translation>
    </message>
    <message>
        <source>Menu saved here not kept:&lt;br&gt;%1&lt;br&gt;The menu of the other UI replaces it.</source>
        <translation>Menu enregistré ici non conservé&#xa0;:&lt;br&gt;%1&lt;br&gt;Le menu de l&apos;autre interface le remplace.</translation>
    </message>
</context>
<context>
    <name>CabinetNamePanel</name>
    <message>
        <source>Cabinet Names</source>
        <translation>Noms des armoires</translation>
    </message>
    <message>
        <source>This Cabinet</source>
        <translation>Cette armoire</translation>
    </message>
    <message>
        <source>Cabinet #:</source>
        <translation>Armoire n°&#xa0;:</translation>
    </message>
    <message>
        <source>Reserve Cabinet</source>
        <translation>Armoire de réserve</translation>
    </message>
    <message>
        <source>Point-of-Use Cabinet</source>
        <translation>Armoire point d&apos;utilisation</translation>
    </message>
    <message>
        <source>All Cabinet Names</source>
        <translation>Noms de toutes les armoires</translation>
    </message>
</context>
<context>
    <name>CabinetSettingsItem</name>
    <message>
        <source>Cabinet Settings</source>
        <translation>Réglages de l&apos;armoire</translation>
    </message>
    <message>
        <source>Use-First</source>
        <translation>Utiliser en premier</translation>
    </message>
    <message>
        <source>Group-Dots</source>
        <translation>Points de groupe</translation>
    </message>
    <message>
        <source>Split View</source>
        <translation>Vue partagée</translation>
    </message>
    <message>
        <source>Individual Day-Parts</source>
        <translation>Services individuels</translation>
    </message>
    <message>
        <source>Product Name</source>
        <translation>Nom du produit</translation>
    </message>
    <message>
        <source>Font size: </source>
        <translation>Taille de police : </translation>
    </message>
    <message>
        <source>Sound level: </source>
        <translation>Niveau sonore : </translation>
    </message>
</context>
<context>
    <name>CanbusManager</name>
    <message>
        <source>Missing packets error!</source>
        <translation>Paquets manquants&#xa0;!</translation>
    </message>
    <message>
        <source>File CRC error!</source>
        <translation>Erreur de CRC du fichier&#xa0;!</translation>
    </message>
    <message>
        <source>File transfer failed:&lt;br&gt;%1&lt;br&gt;%2</source>
        <translation>Échec du transfert de fichier&#xa0;:&lt;br&gt;%1&lt;br&gt;%2</translation>
    </message>
</context>
<context>
    <name>ConfigurationManager</name>
    <message>
        <source>Reserve Cabinet #%1</source>
        <translation>Armoire de réserve n°&#xa0;%1</translation>
    </message>
    <message>
        <source>Point-of-Use Cabinet #%1</source>
        <translation>Armoire point d&apos;utilisation n°&#xa0;%1</translation>
    </message>
</context>
<context>
    <name>CookbookProductsTab</name>
    <message>
        <source>id:</source>
        <translation>id :</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nom :</translation>
    </message>
    <message>
        <source>Hold time:</source>
        <translation>Durée de maintien :</translation>
    </message>
    <message>
        <source>Warning time:</source>
        <translation>Délai d&apos;alerte :</translation>
    </message>
    <message>
        <source>Hold Temp:</source>
        <translation>Temp. de maintien :</translation>
    </message>
    <message>
        <source>Fan Speed:</source>
        <translation>Vitesse du ventilateur :</translation>
    </message>
    <message>
        <source>Product Temp:</source>
        <translation>Temp. du produit :</translation>
    </message>
    <message>
        <source>Lid type:</source>
        <translation>Type de couvercle :</translation>
    </message>
    <message>
        <source>Bottom type:</source>
        <translation>Type de fond :</translation>
    </message>
    <message>
        <source>Zone splits:</source>
        <translation>Divisions de zone :</translation>
    </message>
    <message>
        <source>Items:</source>
        <translation>Articles :</translation>
    </message>
</context>
<context>
    <name>DateTimeItem</name>
    <message>
        <source>Adjustments not allowed
while actively holding.</source>
        <translation>Réglages impossibles
pendant un maintien en cours.</translation>
    </message>
    <message>
        <source>Date &amp; Time</source>
        <translation>Date et heure</translation>
    </message>
    <message>
        <source>NTP</source>
        <translation>NTP</translation>
    </message>
    <message>
        <source>Daylight Saving</source>
        <translation>Heure d&apos;été</translation>
    </message>
    <message>
        <source>12 Hour</source>
        <translation>12 heures</translation>
    </message>
    <message>
        <source>24 Hour</source>
        <translation>24 heures</translation>
    </message>
    <message>
        <source>Time Zone:</source>
        <translation>Fuseau horaire&#xa0;:</translation>
    </message>
</context>
<context>
    <name>DayPartEditAssignItem</name>
    <message>
        <source>Vented</source>
        <translation>Ventilé</translation>
    </message>
    <message>
        <source>Solid</source>
        <translation>Plein</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>False</source>
        <translation>Faux fond</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>id:</source>
        <translation>id :</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nom :</translation>
    </message>
    <message>
        <source>Hold time:</source>
        <translation>Durée de maintien :</translation>
    </message>
    <message>
        <source>Warning time:</source>
        <translation>Délai d&apos;alerte :</translation>
    </message>
    <message>
        <source>Hold Temp:</source>
        <translation>Temp. de maintien :</translation>
    </message>
    <message>
        <source>Fan Speed:</source>
        <translation>Vitesse du ventilateur :</translation>
    </message>
    <message>
        <source>Product Temp:</source>
        <translation>Temp. du produit :</translation>
    </message>
    <message>
        <source>Lid type:</source>
        <translation>Type de couvercle :</translation>
    </message>
    <message>
        <source>Bottom type:</source>
        <translation>Type de fond :</translation>
    </message>
    <message>
        <source>Zone splits:</source>
        <translation>Divisions de zone :</translation>
    </message>
    <message>
        <source>Items:</source>
        <translation>Articles :</translation>
    </message>
</context>
<context>
    <name>DayPartEditPanel</name>
    <message>
        <source>Breakfast</source>
        <translation>Petit-déjeuner</translation>
    </message>
    <message>
        <source>Lunch/Dinner</source>
        <translation>Déjeuner/Dîner</translation>
    </message>
</context>
<context>
    <name>DayPartSelectPanel</name>
    <message>
        <source>Breakfast</source>
        <translation>Petit-déjeuner</translation>
    </message>
    <message>
        <source>Lunch/Dinner</source>
        <translation>Déjeuner/Dîner</translation>
    </message>
</context>
<context>
    <name>DemoModeItem</name>
    <message>
        <source>Holding history erased!</source>
        <translation>Historique de maintien effacé !</translation>
    </message>
    <message>
        <source>Utilities</source>
        <translation>Utilitaires</translation>
    </message>
    <message>
        <source>Demo mode enabled</source>
        <translation>Mode démo activé</translation>
    </message>
    <message>
        <source>Enable screen shots</source>
        <translation>Activer les captures d&apos;écran</translation>
    </message>
    <message>
        <source>Products Editing</source>
        <translation>Modification des produits</translation>
    </message>
    <message>
        <source>KWO KIVO Enabled</source>
        <translation>KWO KIVO activé</translation>
    </message>
    <message>
        <source>Power Source: </source>
        <translation>Alimentation : </translation>
    </message>
    <message>
        <source>Sound test</source>
        <translation>Test du son</translation>
    </message>
    <message>
        <source>Screen test</source>
        <translation>Test de l&apos;écran</translation>
    </message>
    <message>
        <source>Cancel All Holding</source>
        <translation>Annuler tous les maintiens</translation>
    </message>
    <message>
        <source>Platform Info</source>
        <translation>Infos plateforme</translation>
    </message>
    <message>
        <source>UI customization</source>
        <translation>Personnalisation de l&apos;interface</translation>
    </message>
    <message>
        <source>Wifi Monitor</source>
        <translation>Moniteur Wi-Fi</translation>
    </message>
    <message>
        <source>Files Import/Export</source>
        <translation>Import/Export de fichiers</translation>
    </message>
    <message>
        <source>RFID ACCS. TESTING</source>
        <translation>TEST ACCESS. RFID</translation>
    </message>
</context>
<context>
    <name>ErrorLogPanel</name>
    <message>
        <source>Clearing All Error Logs</source>
        <translation>Effacement de tous les journaux d&apos;erreurs</translation>
    </message>
    <message>
        <source>Continue or Cancel</source>
        <translation>Continuer ou annuler</translation>
    </message>
    <message>
        <source>Errors Log</source>
        <translation>Journal des erreurs</translation>
    </message>
    <message>
        <source>Date/Time</source>
        <translation>Date/Heure</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Error name</source>
        <translation>Nom de l&apos;erreur</translation>
    </message>
    <message>
        <source>Number of records: </source>
        <translation>Nombre d&apos;enregistrements : </translation>
    </message>
    <message>
        <source>First record: </source>
        <translation>Premier enregistrement : </translation>
    </message>
    <message>
        <source>Last record: </source>
        <translation>Dernier enregistrement : </translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Tout effacer</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
</context>
<context>
    <name>FilesImportExportItem</name>
    <message>
        <source>Menu files exported!</source>
        <translation>Fichiers du menu exportés&#xa0;!</translation>
    </message>
    <message>
        <source>Menu files imported!</source>
        <translation>Fichiers du menu importés&#xa0;!</translation>
    </message>
    <message>
        <source>Files Import/Export</source>
        <translation>Import/Export de fichiers</translation>
    </message>
    <message>
        <source>Export Menu Files</source>
        <translation>Exporter fichiers menu</translation>
    </message>
    <message>
        <source>Import Menu Files</source>
        <translation>Importer fichiers menu</translation>
    </message>
    <message>
        <source>Export Screen-shots</source>
        <translation>Exporter captures d&apos;écran</translation>
    </message>
    <message>
        <source>Export Wifi Logs</source>
        <translation>Exporter journaux Wi-Fi</translation>
    </message>
    <message>
        <source>Export Kernel Log</source>
        <translation>Exporter journal noyau</translation>
    </message>
    <message>
        <source>Export Error Log</source>
        <translation>Exporter journal erreurs</translation>
    </message>
    <message>
        <source>Export IoT Log</source>
        <translation>Exporter journal IoT</translation>
    </message>
    <message>
        <source>Check Flash Drive</source>
        <translation>Vérifier clé USB</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>FwVersionsItem</name>
    <message>
        <source>System Information</source>
        <translation>Informations système</translation>
    </message>
    <message>
        <source>Firmware Versions</source>
        <translation>Versions du micrologiciel</translation>
    </message>
    <message>
        <source>Board</source>
        <translation>Carte</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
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
        <translation>Carte E/S maître</translation>
    </message>
    <message>
        <source>Slave I/O board #1</source>
        <translation>E/S esclave n°1</translation>
    </message>
    <message>
        <source>Slave I/O board #2</source>
        <translation>E/S esclave n°2</translation>
    </message>
    <message>
        <source>Slave I/O board #3</source>
        <translation>E/S esclave n°3</translation>
    </message>
    <message>
        <source>Slave I/O board #4</source>
        <translation>E/S esclave n°4</translation>
    </message>
    <message>
        <source>Reader board #1</source>
        <translation>Carte lecteur n°1</translation>
    </message>
    <message>
        <source>Reader board #2</source>
        <translation>Carte lecteur n°2</translation>
    </message>
    <message>
        <source>Cabinet Information</source>
        <translation>Informations de l&apos;armoire</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Élément</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valeur</translation>
    </message>
    <message>
        <source>Serial #:</source>
        <translation>N° de série :</translation>
    </message>
    <message>
        <source>Model #:</source>
        <translation>N° de modèle :</translation>
    </message>
    <message>
        <source>Store #:</source>
        <translation>N° de magasin :</translation>
    </message>
    <message>
        <source>Menu MD5</source>
        <translation>MD5 du menu</translation>
    </message>
</context>
<context>
    <name>GroupItemEditPanel</name>
    <message>
        <source>No products added to the group!</source>
        <translation>Aucun produit ajouté au groupe !</translation>
    </message>
    <message>
        <source>Group has invalid name!</source>
        <translation>Le nom du groupe n&apos;est pas valide !</translation>
    </message>
    <message>
        <source>Vented</source>
        <translation>Ventilé</translation>
    </message>
    <message>
        <source>Solid</source>
        <translation>Plein</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Hold Temp: </source>
        <translation>Temp. de maintien : </translation>
    </message>
    <message>
        <source>Lid Type: </source>
        <translation>Type de couvercle : </translation>
    </message>
    <message>
        <source>Zone splits: </source>
        <translation>Divisions de zone : </translation>
    </message>
    <message>
        <source>Fan speed: </source>
        <translation>Vitesse du ventilateur : </translation>
    </message>
</context>
<context>
    <name>HeaterDiagnosticBox</name>
    <message>
        <source>OFF</source>
        <translation>ARRÊT</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>MARCHE</translation>
    </message>
</context>
<context>
    <name>HeatersDiagnosticsItem</name>
    <message>
        <source>Temperature test disabled
while actively holding.</source>
        <translation>Test de température désactivé
pendant un maintien en cours.</translation>
    </message>
    <message>
        <source>Invalid fan speed!
The fan speed must lie from 0 to 100.</source>
        <translation>Vitesse de ventilateur non valide&#xa0;!
La vitesse doit être comprise entre 0 et 100.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Control Temp:&lt;/b&gt;</source>
        <translation>&lt;b&gt;Temp. de régulation&#xa0;:&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Cancel
Test</source>
        <translation>Annuler
le test</translation>
    </message>
    <message>
        <source>Service
Test</source>
        <translation>Test de
maint.</translation>
    </message>
</context>
<context>
    <name>HiddenTagsView</name>
    <message>
        <source>Tags Not Found In Bins</source>
        <translation>Tags absents des bacs</translation>
    </message>
    <message>
        <source>Tag #</source>
        <translation>Tag n°</translation>
    </message>
    <message>
        <source>Bin #</source>
        <translation>Bac n°</translation>
    </message>
    <message>
        <source>Product</source>
        <translation>Produit</translation>
    </message>
    <message>
        <source>De-Register Tag</source>
        <translation>Supprimer le tag</translation>
    </message>
</context>
<context>
    <name>HomeScreen</name>
    <message>
        <source>Brisolt Import Unavailable&lt;br&gt;while timers are active!</source>
        <translation>Import Brisolt indisponible&lt;br&gt;avec des minuteries actives&#xa0;!</translation>
    </message>
</context>
<context>
    <name>JexErrorController</name>
    <message>
        <source>Master I/O communication loss.</source>
        <translation>Perte de communication avec la carte E/S maître.</translation>
    </message>
    <message>
        <source>Master I/O sys config timeout.</source>
        <translation>Délai dépassé pour la config. système de la carte E/S maître.</translation>
    </message>
    <message>
        <source>Master I/O sys config error.</source>
        <translation>Erreur de config. système de la carte E/S maître.</translation>
    </message>
    <message>
        <source>Thermocouple \3 shorted.</source>
        <translation>Thermocouple \3 en court-circuit.</translation>
    </message>
    <message>
        <source>Thermocouple \3 open.</source>
        <translation>Thermocouple \3 ouvert.</translation>
    </message>
    <message>
        <source>Heater \3 low temp error.</source>
        <translation>Résistance \3&#xa0;: erreur temp. basse.</translation>
    </message>
    <message>
        <source>Heater \3 high temp error.</source>
        <translation>Résistance \3&#xa0;: erreur temp. haute.</translation>
    </message>
    <message>
        <source>Thermocouple \3 reference error.</source>
        <translation>Thermocouple \3&#xa0;: erreur de référence.</translation>
    </message>
    <message>
        <source>Cold junction \3 error.</source>
        <translation>Erreur de soudure froide \3.</translation>
    </message>
    <message>
        <source>System over temperature error.</source>
        <translation>Erreur de surchauffe du système.</translation>
    </message>
    <message>
        <source>Zone \3 Disabled. Temperature too low.</source>
        <translation>Zone \3 désactivée. Température trop basse.</translation>
    </message>
    <message>
        <source>Zone \3 Disabled. Temperature too high.</source>
        <translation>Zone \3 désactivée. Température trop haute.</translation>
    </message>
    <message>
        <source>Secondary UI communication loss.</source>
        <translation>Perte de communication avec l&apos;interface secondaire.</translation>
    </message>
    <message>
        <source>Primary UI communication loss.</source>
        <translation>Perte de communication avec l&apos;interface principale.</translation>
    </message>
    <message>
        <source>I/O board \3 communication loss.</source>
        <translation>Perte de communication avec la carte E/S \3.</translation>
    </message>
    <message>
        <source>NFC board \2 communication loss.</source>
        <translation>Perte de communication avec la carte NFC \2.</translation>
    </message>
    <message>
        <source>Connection refused error. \3</source>
        <translation>Erreur&#xa0;: connexion refusée. \3</translation>
    </message>
    <message>
        <source>Remote host closed error. \3</source>
        <translation>Erreur&#xa0;: connexion fermée par l&apos;hôte distant. \3</translation>
    </message>
    <message>
        <source>Host not found error. \3</source>
        <translation>Erreur&#xa0;: hôte introuvable. \3</translation>
    </message>
    <message>
        <source>Socket access error. \3</source>
        <translation>Erreur d&apos;accès au socket. \3</translation>
    </message>
    <message>
        <source>Socket resource error. \3</source>
        <translation>Erreur de ressources du socket. \3</translation>
    </message>
    <message>
        <source>Socket timeout error.</source>
        <translation>Erreur&#xa0;: délai du socket dépassé.</translation>
    </message>
    <message>
        <source>Datagram too large error. \3</source>
        <translation>Erreur&#xa0;: datagramme trop grand. \3</translation>
    </message>
    <message>
        <source>Network error. \3</source>
        <translation>Erreur réseau. \3</translation>
    </message>
    <message>
        <source>Address in use error. \3</source>
        <translation>Erreur&#xa0;: adresse déjà utilisée. \3</translation>
    </message>
    <message>
        <source>Socket address not available error. \3</source>
        <translation>Erreur&#xa0;: adresse du socket non disponible. \3</translation>
    </message>
    <message>
        <source>Unsupported socket operation error. \3</source>
        <translation>Erreur&#xa0;: opération de socket non prise en charge. \3</translation>
    </message>
    <message>
        <source>Proxy authentication required error. \3</source>
        <translation>Erreur&#xa0;: authentification proxy requise. \3</translation>
    </message>
    <message>
        <source>Ssl handshake failed error. \3</source>
        <translation>Erreur&#xa0;: échec de la négociation SSL. \3</translation>
    </message>
    <message>
        <source>Unfinished socket operation error. \3</source>
        <translation>Erreur&#xa0;: opération de socket inachevée. \3</translation>
    </message>
    <message>
        <source>Proxy connection refused error. \3</source>
        <translation>Erreur&#xa0;: connexion au proxy refusée. \3</translation>
    </message>
    <message>
        <source>Proxy connection closed error. \3</source>
        <translation>Erreur&#xa0;: connexion au proxy fermée. \3</translation>
    </message>
    <message>
        <source>Proxy connection timeout error. \3</source>
        <translation>Erreur&#xa0;: délai de connexion au proxy dépassé. \3</translation>
    </message>
    <message>
        <source>Proxy not found error. \3</source>
        <translation>Erreur&#xa0;: proxy introuvable. \3</translation>
    </message>
    <message>
        <source>Proxy protocol error. \3</source>
        <translation>Erreur de protocole proxy. \3</translation>
    </message>
    <message>
        <source>Operation error. \3</source>
        <translation>Erreur d&apos;opération. \3</translation>
    </message>
    <message>
        <source>Ssl internal error. \3</source>
        <translation>Erreur interne SSL. \3</translation>
    </message>
    <message>
        <source>Ssl invalid user data error. \3</source>
        <translation>Erreur SSL&#xa0;: données utilisateur invalides. \3</translation>
    </message>
    <message>
        <source>Temporary error. \3</source>
        <translation>Erreur temporaire. \3</translation>
    </message>
    <message>
        <source>KIVO SDK Error.</source>
        <translation>Erreur du SDK KIVO.</translation>
    </message>
    <message>
        <source>Event handler is not set.</source>
        <translation>Gestionnaire d&apos;événements non défini.</translation>
    </message>
    <message>
        <source>Domain name is not set.</source>
        <translation>Nom de domaine non défini.</translation>
    </message>
    <message>
        <source>Root CA file is  null.</source>
        <translation>Fichier de l&apos;AC racine nul.</translation>
    </message>
    <message>
        <source>Manufacturer name is missing.</source>
        <translation>Nom du fabricant manquant.</translation>
    </message>
    <message>
        <source>Model number is missing.</source>
        <translation>Numéro de modèle manquant.</translation>
    </message>
    <message>
        <source>Serial number is missing.</source>
        <translation>Numéro de série manquant.</translation>
    </message>
    <message>
        <source>Device descriptor is missing.</source>
        <translation>Descripteur d&apos;appareil manquant.</translation>
    </message>
    <message>
        <source>Location number is missing.</source>
        <translation>Numéro d&apos;emplacement manquant.</translation>
    </message>
    <message>
        <source>Serial number is not alpha-numeric.</source>
        <translation>Le numéro de série n&apos;est pas alphanumérique.</translation>
    </message>
    <message>
        <source>Device descriptor format is incorrect.</source>
        <translation>Format du descripteur d&apos;appareil incorrect.</translation>
    </message>
    <message>
        <source>Device software Id is missing.</source>
        <translation>ID logiciel de l&apos;appareil manquant.</translation>
    </message>
    <message>
        <source>Failed to initialize KIvO.</source>
        <translation>Échec de l&apos;initialisation de KIvO.</translation>
    </message>
    <message>
        <source>Failed to publish due to unauthorized topic.</source>
        <translation>Échec de la publication&#xa0;: topic non autorisé.</translation>
    </message>
    <message>
        <source>Failed to subscribe due to unauthorized topic.</source>
        <translation>Échec de l&apos;abonnement&#xa0;: topic non autorisé.</translation>
    </message>
    <message>
        <source>Client ID and client secret key is expired or revoked.</source>
        <translation>ID client et clé secrète client expirés ou révoqués.</translation>
    </message>
    <message>
        <source>Refresh token is expired or revoked.</source>
        <translation>Jeton d&apos;actualisation expiré ou révoqué.</translation>
    </message>
    <message>
        <source>Unexpected unclassified error.</source>
        <translation>Erreur inattendue non classée.</translation>
    </message>
    <message>
        <source>General underlying TCP/IP error.</source>
        <translation>Erreur générale de la couche TCP/IP.</translation>
    </message>
    <message>
        <source>Error connecting to TCP/IP socket.</source>
        <translation>Erreur de connexion au socket TCP/IP.</translation>
    </message>
    <message>
        <source>Error reading from TCP/IP socket.</source>
        <translation>Erreur de lecture du socket TCP/IP.</translation>
    </message>
    <message>
        <source>Error writing to TCP/IP socket.</source>
        <translation>Erreur d&apos;écriture sur le socket TCP/IP.</translation>
    </message>
    <message>
        <source>General underlying HTTP error.</source>
        <translation>Erreur générale de la couche HTTP.</translation>
    </message>
    <message>
        <source>Error on HTTP GET.</source>
        <translation>Erreur lors du HTTP GET.</translation>
    </message>
    <message>
        <source>Error on HTTP POST.</source>
        <translation>Erreur lors du HTTP POST.</translation>
    </message>
    <message>
        <source>MQTT connect failed due to SSL hostname error.</source>
        <translation>Échec de connexion MQTT&#xa0;: erreur de nom d&apos;hôte SSL.</translation>
    </message>
    <message>
        <source>Checksum of the downloaded file does not match with the specified checksum.</source>
        <translation>La somme de contrôle du fichier téléchargé ne correspond pas à celle indiquée.</translation>
    </message>
    <message>
        <source>Signature of the checksum cannot be validated.</source>
        <translation>Impossible de valider la signature de la somme de contrôle.</translation>
    </message>
    <message>
        <source>Error is returned when the kid does not reference.</source>
        <translation>Erreur&#xa0;: le «&#xa0;kid&#xa0;» ne référence aucune clé.</translation>
    </message>
    <message>
        <source>Publish or subscribe failed due ping request failure.</source>
        <translation>Échec de publication ou d&apos;abonnement&#xa0;: échec de la requête ping.</translation>
    </message>
    <message>
        <source>Device init return failed.</source>
        <translation>Échec de l&apos;initialisation de l&apos;appareil.</translation>
    </message>
    <message>
        <source>Trying to connect to MQTT when there is already a connection.</source>
        <translation>Tentative de connexion MQTT alors qu&apos;une connexion existe déjà.</translation>
    </message>
    <message>
        <source>MQTT publish/subscribe failed due to disconnection or failure to connect.</source>
        <translation>Échec de publication/abonnement MQTT&#xa0;: déconnexion ou échec de connexion.</translation>
    </message>
    <message>
        <source>Unknown underlying MQTT error.</source>
        <translation>Erreur MQTT inconnue.</translation>
    </message>
    <message>
        <source>Unknown error.</source>
        <translation>Erreur inconnue.</translation>
    </message>
</context>
<context>
    <name>LanguagesPanel</name>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
</context>
<context>
    <name>MasterIoManager</name>
    <message>
        <source>I/O Configuration set timed out</source>
        <translation>Application de la configuration E/S&#xa0;: délai dépassé</translation>
    </message>
    <message>
        <source>I/O Configuration set error</source>
        <translation>Erreur d&apos;application de la configuration E/S</translation>
    </message>
    <message>
        <source>&lt;b&gt;NFC ERROR!&lt;/b&gt;&lt;br&gt;Auto tray detection disabled!</source>
        <translation>&lt;b&gt;ERREUR NFC&#xa0;!&lt;/b&gt;&lt;br&gt;Détection auto des bacs désactivée&#xa0;!</translation>
    </message>
</context>
<context>
    <name>MasterSync</name>
    <message>
        <source>Communicating with Secondary UI</source>
        <translation>Communication avec l&apos;interface secondaire</translation>
    </message>
    <message>
        <source>&lt;b&gt;System Error&lt;/b&gt;&lt;br&gt;</source>
        <translation>&lt;b&gt;Erreur système&lt;/b&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>Primary UI communication loss.</source>
        <translation>Perte de communication avec l&apos;interface principale.</translation>
    </message>
    <message>
        <source>Secondary UI communication loss.</source>
        <translation>Perte de communication avec l&apos;interface secondaire.</translation>
    </message>
    <message>
        <source>&lt;b&gt;System Error&lt;/b&gt;&lt;br&gt;Secondary UI NOT FOUND!</source>
        <translation>&lt;b&gt;Erreur système&lt;/b&gt;&lt;br&gt;Interface secondaire INTROUVABLE&#xa0;!</translation>
    </message>
    <message>
        <source>Checking for Brisolt import</source>
        <translation>Recherche d&apos;un import Brisolt</translation>
    </message>
    <message>
        <source>Default Day-Part loading</source>
        <translation>Chargement du service par défaut</translation>
    </message>
    <message>
        <source>Checking for Holding Restoration</source>
        <translation>Vérification de la reprise du maintien</translation>
    </message>
    <message>
        <source>Waiting for Primary UI.</source>
        <translation>Attente de l&apos;interface principale.</translation>
    </message>
</context>
<context>
    <name>MessageDialog</name>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Silence Alarm</source>
        <translation>Couper alarme</translation>
    </message>
</context>
<context>
    <name>MonthCalendar</name>
    <message>
        <source>January</source>
        <translation>Janvier</translation>
    </message>
    <message>
        <source>February</source>
        <translation>Février</translation>
    </message>
    <message>
        <source>March</source>
        <translation>Mars</translation>
    </message>
    <message>
        <source>April</source>
        <translation>Avril</translation>
    </message>
    <message>
        <source>May</source>
        <translation>Mai</translation>
    </message>
    <message>
        <source>June</source>
        <translation>Juin</translation>
    </message>
    <message>
        <source>July</source>
        <translation>Juillet</translation>
    </message>
    <message>
        <source>August</source>
        <translation>Août</translation>
    </message>
    <message>
        <source>September</source>
        <translation>Septembre</translation>
    </message>
    <message>
        <source>October</source>
        <translation>Octobre</translation>
    </message>
    <message>
        <source>November</source>
        <translation>Novembre</translation>
    </message>
    <message>
        <source>December</source>
        <translation>Décembre</translation>
    </message>
    <message>
        <source>Su</source>
        <translation>Di</translation>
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
        <translation>Me</translation>
    </message>
    <message>
        <source>Th</source>
        <translation>Je</translation>
    </message>
    <message>
        <source>Fr</source>
        <translation>Ve</translation>
    </message>
    <message>
        <source>Sa</source>
        <translation>Sa</translation>
    </message>
</context>
<context>
    <name>NetworkSettingsItem</name>
    <message>
        <source>Enabled</source>
        <translation>Activé</translation>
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
        <translation>Adresse IP</translation>
    </message>
    <message>
        <source>Netmask</source>
        <translation>Masque réseau</translation>
    </message>
    <message>
        <source>Default Gateway</source>
        <translation>Passerelle</translation>
    </message>
    <message>
        <source>Static IP needs all four numbers of:</source>
        <translation>L&apos;IP statique exige les quatre nombres de :</translation>
    </message>
</context>
<context>
    <name>NfcAccsTestPanel</name>
    <message>
        <source>Universal Tag</source>
        <translation>Tag universel</translation>
    </message>
    <message>
        <source>RFID Accessory Testing</source>
        <translation>Test des accessoires RFID</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>PagerCodeEntry</name>
    <message>
        <source>Too many failed attempts.
Call service.</source>
        <translation>Trop de tentatives échouées.
Appelez le service technique.</translation>
    </message>
    <message>
        <source>PIN #</source>
        <translation>NIP</translation>
    </message>
    <message>
        <source>Changes pending. Please accept or cancel before re-locking.</source>
        <translation>Modifications en attente. Acceptez-les ou annulez-les avant de verrouiller.</translation>
    </message>
</context>
<context>
    <name>PagerDock</name>
    <message>
        <source>Manager&apos;s PIN# was reset.</source>
        <translation>Le NIP du gérant a été réinitialisé.</translation>
    </message>
</context>
<context>
    <name>PasswordsServiceItem</name>
    <message>
        <source>NEW PIN#</source>
        <translation>NOUVEAU NIP</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Manager&apos;s : </source>
        <translation>Gérant : </translation>
    </message>
    <message>
        <source>PIN# not accepted</source>
        <translation>NIP refusé</translation>
    </message>
</context>
<context>
    <name>PlatformInfoDialog</name>
    <message>
        <source>Platform Info</source>
        <translation>Infos plateforme</translation>
    </message>
</context>
<context>
    <name>ProductItemEditPanel</name>
    <message>
        <source>Product will be removed from group(s)&lt;br&gt;products list</source>
        <translation>Le produit sera retiré de la liste&lt;br&gt;des produits du ou des groupes</translation>
    </message>
    <message>
        <source>Invalid hold time value!</source>
        <translation>Durée de maintien non valide !</translation>
    </message>
    <message>
        <source>Invalid warn time value!</source>
        <translation>Délai d&apos;alerte non valide !</translation>
    </message>
    <message>
        <source>Invalid product name!</source>
        <translation>Nom de produit non valide !</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Hold Temp</source>
        <translation>Temp. de maintien</translation>
    </message>
    <message>
        <source>Product temp</source>
        <translation>Temp. du produit</translation>
    </message>
    <message>
        <source>Hold time</source>
        <translation>Durée de maintien</translation>
    </message>
    <message>
        <source>Warning time</source>
        <translation>Délai d&apos;alerte</translation>
    </message>
    <message>
        <source>Fan speed</source>
        <translation>Vitesse du ventilateur</translation>
    </message>
    <message>
        <source>Zone splits:</source>
        <translation>Divisions de zone :</translation>
    </message>
    <message>
        <source>Lid type:</source>
        <translation>Type de couvercle :</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>Solid</source>
        <translation>Plein</translation>
    </message>
    <message>
        <source>Vented</source>
        <translation>Ventilé</translation>
    </message>
    <message>
        <source>Bottom type:</source>
        <translation>Type de fond :</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>False</source>
        <translation>Faux fond</translation>
    </message>
</context>
<context>
    <name>ProductsListPanel</name>
    <message>
        <source>Vented</source>
        <translation>Ventilé</translation>
    </message>
    <message>
        <source>Solid</source>
        <translation>Plein</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>False</source>
        <translation>Faux fond</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Product Editing Unavailable&lt;br&gt;while timers are active!</source>
        <translation>Modification des produits indisponible&lt;br&gt;pendant que des minuteries sont actives !</translation>
    </message>
    <message>
        <source>DayPart Editing Unavailable&lt;br&gt;while timers are active!</source>
        <translation>Modification des services indisponible&lt;br&gt;pendant que des minuteries sont actives !</translation>
    </message>
    <message>
        <source>Too many failed attempts.
Call service.</source>
        <translation>Trop de tentatives échouées.
Appelez le service technique.</translation>
    </message>
    <message>
        <source>PIN #</source>
        <translation>NIP</translation>
    </message>
    <message>
        <source>Products Editing Cancelled&lt;br&gt;due to active timers.</source>
        <translation>Modification des produits annulée&lt;br&gt;car des minuteries sont actives.</translation>
    </message>
    <message>
        <source>Delete group</source>
        <translation>Supprimer le groupe</translation>
    </message>
    <message>
        <source>Delete product</source>
        <translation>Supprimer le produit</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Empty groups are deleted</source>
        <translation>Les groupes vides sont supprimés</translation>
    </message>
    <message>
        <source>Product will be removed from day-part(s)&lt;br&gt;assignments</source>
        <translation>Le produit sera retiré des affectations&lt;br&gt;de service(s)</translation>
    </message>
    <message>
        <source>Group will be removed from day-part(s)&lt;br&gt;assignments</source>
        <translation>Le groupe sera retiré des affectations&lt;br&gt;de service(s)</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Remove Bin day-part assignment?</source>
        <translation>Retirer l&apos;affectation de ce bac ?</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Save changes?</source>
        <translation>Enregistrer les modifications ?</translation>
    </message>
    <message>
        <source>Changes could not be saved!&lt;br&gt;Try again or call service.</source>
        <translation>Les modifications n&apos;ont pas pu être enregistrées !&lt;br&gt;Réessayez ou appelez le service technique.</translation>
    </message>
</context>
<context>
    <name>SerialModelNumbersDialog</name>
    <message>
        <source>Serial #:</source>
        <translation>N° de série :</translation>
    </message>
    <message>
        <source>Model #:</source>
        <translation>N° de modèle :</translation>
    </message>
    <message>
        <source>Store #:</source>
        <translation>N° de magasin :</translation>
    </message>
</context>
<context>
    <name>ServiceListView</name>
    <message>
        <source>Heater test unavailable&lt;br&gt;while timers are active!</source>
        <translation>Test des résistances indisponible&lt;br&gt;avec des minuteries actives&#xa0;!</translation>
    </message>
    <message>
        <source>All service panels unlocked!</source>
        <translation>Tous les panneaux de maintenance sont déverrouillés !</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Date &amp; Time</source>
        <translation>Date et heure</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Cabinet Names</source>
        <translation>Noms des armoires</translation>
    </message>
    <message>
        <source>Wi-Fi Networking</source>
        <translation>Réseau Wi-Fi</translation>
    </message>
    <message>
        <source>Zone Diagnostics</source>
        <translation>Diagnostic des zones</translation>
    </message>
    <message>
        <source>Errors Log</source>
        <translation>Journal des erreurs</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>System Information</source>
        <translation>Informations système</translation>
    </message>
    <message>
        <source>Utilities</source>
        <translation>Utilitaires</translation>
    </message>
</context>
<context>
    <name>StaticAddressCheck</name>
    <message>
        <source>The IP address is missing.</source>
        <translation>L&apos;adresse IP est manquante.</translation>
    </message>
    <message>
        <source>The netmask is missing.</source>
        <translation>Le masque de sous-réseau est manquant.</translation>
    </message>
    <message>
        <source>The default gateway is missing.</source>
        <translation>La passerelle par défaut est manquante.</translation>
    </message>
    <message>
        <source>The IP address cannot be 0.0.0.0.</source>
        <translation>L&apos;adresse IP ne peut pas être 0.0.0.0.</translation>
    </message>
    <message>
        <source>The netmask must be ones followed by zeros, like 255.255.255.0.</source>
        <translation>Le masque de sous-réseau doit être des uns suivis de zéros, comme 255.255.255.0.</translation>
    </message>
    <message>
        <source>The default gateway cannot be 0.0.0.0.</source>
        <translation>La passerelle par défaut ne peut pas être 0.0.0.0.</translation>
    </message>
</context>
<context>
    <name>SystemUpdateScreen</name>
    <message>
        <source>Brisolt file imported: </source>
        <translation>Fichier Brisolt importé&#xa0;: </translation>
    </message>
    <message>
        <source>File version is not supported: </source>
        <translation>Version de fichier non prise en charge&#xa0;: </translation>
    </message>
    <message>
        <source>Brisolt file import failed: </source>
        <translation>Échec de l&apos;import du fichier Brisolt&#xa0;: </translation>
    </message>
    <message>
        <source>Bri Solt Import</source>
        <translation>Import Bri Solt</translation>
    </message>
</context>
<context>
    <name>TrayBar</name>
    <message>
        <source>Reset?</source>
        <translation>Réinit.&#xa0;?</translation>
    </message>
    <message>
        <source>Product&lt;br&gt;Mismatch</source>
        <translation>Produit&lt;br&gt;différent</translation>
    </message>
    <message>
        <source>Menu&lt;br&gt;Mismatch</source>
        <translation>Menu&lt;br&gt;différent</translation>
    </message>
    <message>
        <source>Invalid&lt;br&gt;product definition</source>
        <translation>Définition&lt;br&gt;produit non valide</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>En attente</translation>
    </message>
</context>
<context>
    <name>UiSkinItem</name>
    <message>
        <source>UI customization</source>
        <translation>Personnalisation de l&apos;interface</translation>
    </message>
    <message>
        <source>Dock-area background color</source>
        <translation>Couleur de fond de la barre latérale</translation>
    </message>
    <message>
        <source>Page-dots border color</source>
        <translation>Couleur du contour des points de page</translation>
    </message>
    <message>
        <source>Page-dots fill color</source>
        <translation>Couleur de remplissage des points de page</translation>
    </message>
    <message>
        <source>Service Title font color</source>
        <translation>Couleur du titre des pages de maintenance</translation>
    </message>
    <message>
        <source>Service Title font size</source>
        <translation>Taille du titre des pages de maintenance</translation>
    </message>
    <message>
        <source>General Panel background color</source>
        <translation>Couleur de fond des panneaux</translation>
    </message>
    <message>
        <source>Keyboard Button color</source>
        <translation>Couleur des touches du clavier</translation>
    </message>
    <message>
        <source>Keyboard Button text color</source>
        <translation>Couleur du texte des touches</translation>
    </message>
    <message>
        <source>Dialog background color</source>
        <translation>Couleur de fond des dialogues</translation>
    </message>
    <message>
        <source>General font color</source>
        <translation>Couleur générale du texte</translation>
    </message>
</context>
<context>
    <name>UpdatesListView</name>
    <message>
        <source>All update panels unlocked!</source>
        <translation>Tous les panneaux de mise à jour sont déverrouillés !</translation>
    </message>
</context>
<context>
    <name>VscrollMessageDialog</name>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>WifiKeyCheck</name>
    <message>
        <source>A Wi-Fi password of 64 characters must be all hex digits (0-9, A-F).</source>
        <translation>Un mot de passe Wi-Fi de 64 caractères ne doit contenir que des chiffres hexadécimaux (0-9, A-F).</translation>
    </message>
    <message>
        <source>The Wi-Fi password must be 8 to 63 characters long, or 64 hex digits.</source>
        <translation>Le mot de passe Wi-Fi doit compter de 8 à 63 caractères, ou 64 chiffres hexadécimaux.</translation>
    </message>
    <message>
        <source>The Wi-Fi password may hold only English letters, digits, blanks and keyboard symbols.</source>
        <translation>Le mot de passe Wi-Fi ne peut contenir que des lettres sans accent, des chiffres, des espaces et des symboles du clavier.</translation>
    </message>
    <message>
        <source>The Wi-Fi network name (SSID) must be 1 to 32 bytes long, where a letter with an accent takes two, and may contain no tabs or other control characters.</source>
        <translation>Le nom du réseau Wi-Fi (SSID) doit compter de 1 à 32 octets, une lettre accentuée en prenant deux, et ne peut contenir ni tabulation ni autre caractère de contrôle.</translation>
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
        <translation>scanner</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>WPA Enabled</source>
        <translation>WPA activé</translation>
    </message>
    <message>
        <source>Identity</source>
        <translation>Identité</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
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
        <translation>Adr. MAC</translation>
    </message>
    <message>
        <source>Signal Level</source>
        <translation>Niveau signal</translation>
    </message>
    <message>
        <source>Freq(GHz)</source>
        <translation>Fréq.(GHz)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ZoneManager</name>
    <message>
        <source>Zone error: temperature too low.</source>
        <translation>Erreur zone&#xa0;: température trop basse.</translation>
    </message>
    <message>
        <source>Zone error: temperature too high</source>
        <translation>Erreur zone&#xa0;: température trop haute</translation>
    </message>
    <message>
        <source>Zone error: temp. B too low.</source>
        <translation>Erreur zone&#xa0;: temp. B trop basse.</translation>
    </message>
    <message>
        <source>Zone error: temp. B too high</source>
        <translation>Erreur zone&#xa0;: temp. B trop haute</translation>
    </message>
    <message>
        <source>I/O board comm loss.</source>
        <translation>Perte comm. carte E/S.</translation>
    </message>
    <message>
        <source>Primary I/O board comm lost.</source>
        <translation>Comm. carte E/S principale perdue.</translation>
    </message>
    <message>
        <source>Primary UI communication loss.</source>
        <translation>Perte de communication avec l&apos;interface principale.</translation>
    </message>
</context>
<context>
    <name>ZonesHeatersServiceItem</name>
    <message>
        <source>Heater test unavailable&lt;br&gt;while timers are active!</source>
        <translation>Test des résistances indisponible&lt;br&gt;avec des minuteries actives&#xa0;!</translation>
    </message>
    <message>
        <source>Tests cancelled. Active timers.</source>
        <translation>Tests annulés. Minuteries actives.</translation>
    </message>
    <message>
        <source>Zone Diagnostics</source>
        <translation>Diagnostic des zones</translation>
    </message>
</context>
<context>
    <name>ZqUsbUpdateItem</name>
    <message>
        <source>&lt;b&gt;Brisolt&lt;/b&gt; Update</source>
        <translation>Mise à jour &lt;b&gt;Brisolt&lt;/b&gt;</translation>
    </message>
    <message>
        <source>No Brisolt files found!</source>
        <translation>Aucun fichier Brisolt trouvé !</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Power Interrupted</source>
        <translation>Coupure de courant</translation>
    </message>
    <message>
        <source>Keep active timers</source>
        <translation>Garder les minuteries actives</translation>
    </message>
    <message>
        <source>Clear active timers</source>
        <translation>Effacer les minuteries actives</translation>
    </message>
    <message>
        <source>Firmware update in progress...</source>
        <translation>Mise à jour du firmware en cours...</translation>
    </message>
    <message>
        <source>Menu update in progress...</source>
        <translation>Mise à jour du menu en cours...</translation>
    </message>
    <message>
        <source>&lt;b&gt;System Error:&lt;/b&gt;&lt;br&gt;Modbus Link Broken.</source>
        <translation>&lt;b&gt;Erreur système&#xa0;:&lt;/b&gt;&lt;br&gt;Liaison Modbus rompue.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Waiting for hold&lt;br&gt;restoration confirmation&lt;/b&gt;</source>
        <translation>&lt;b&gt;Attente de confirmation&lt;br&gt;de reprise du maintien&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;System Error&lt;/b&gt;&lt;br&gt;System over temperature error! Check surrounding area for heat source.</source>
        <translation>&lt;b&gt;Erreur système&lt;/b&gt;&lt;br&gt;Surchauffe du système&#xa0;! Recherchez une source de chaleur à proximité.</translation>
    </message>
    <message>
        <source>Invalid ID connector!</source>
        <translation>Connecteur d&apos;ID non valide&#xa0;!</translation>
    </message>
</context>
</TS>
