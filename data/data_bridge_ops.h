#pragma once
// The data bridge's operations that work on cell tables, installed into the bridge at start-up
// because the bridge lies below the data layer.

// Installs them; repeatable.
void InstallDataBridgeServices();
