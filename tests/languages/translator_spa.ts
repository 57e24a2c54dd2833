<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>tst_Translator</name>
    <message>
        <source>Hold time</source>
        <translation>Tiempo de espera</translation>
    </message>
</context>
</TS>
