// Brasswork: the outline and sheet-size buttons of the parameter dialog.
#pragma once

#include <ProMdl.h>
#include <ProToolkit.h>

// "BwOutline" and "BwSheetSize" of dialog BwParams.
void BwOutlineAction(char* dialog, char* component, ProAppData appdata);
void BwSheetSizeAction(char* dialog, char* component, ProAppData appdata);

// Measures the model's outline (a part in its own coordinates, an assembly
// over its visible parts) and writes it as "X×Y×Z" into the string
// parameter; nothing is written when the model gives no point. False when
// the host refused the parameter or its value (the caller names the model).
bool OutlineParamWrite(ProMdl model, const wchar_t* param_name);
