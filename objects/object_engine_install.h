#pragma once
// The object engine's steps for the layers below it, installed at start-up: the disposal of an
// object list with its objects (the core's window records and the model's pages), the test of
// its undo records (the core's tool tracking), and the records of a page whose window opens
// first (the model's document records).
void InstallObjectEngineSteps();
