<TS><context><name>Menu</name><message><source>Undo</source><translation type="unfinished">Rückgängig</translation></message></context></TS>
