<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>Qarvel::CDeviceDetailsWidget</name>
    <message>
        <source>du</source>
        <translation>°</translation>
    </message>
    <message>
        <source>wendu</source>
        <translation>°C</translation>
    </message>
</context>
<context>
    <name>Qarvel::CDeviceUnfoldWidget</name>
    <message>
        <source>du</source>
        <translation>°</translation>
    </message>
</context>
<context>
    <name>Qarvel::CTaskResendWidget</name>
    <message>
        <source>du</source>
        <translation>°</translation>
    </message>
</context>
</TS>
