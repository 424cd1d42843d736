#pragma once
// Installs the colour manager and the named-colour services as the procedures through which the
// layers below the application reach them (core/color_services.h).
void InstallColorManager();
