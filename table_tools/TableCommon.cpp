// What the table tools share: parameter value texts, model lookup by name,
// table helpers.
#include <ProMdl.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "Brasswork.h"
#include "BwLevel.h"
#include "BwTables.h"

BOOL ParamValueText(const ProParamvalue& value, CString& text) {
    switch (value.type) {
    // Whole, whatever its size: 1e100 has 101 digits before the point.
    case PRO_PARAM_DOUBLE: text.Format(L"%.3f", value.value.d_val); return TRUE;
    case PRO_PARAM_STRING: text = value.value.s_val; return TRUE;
    case PRO_PARAM_INTEGER: text = std::to_wstring(value.value.i_val); return TRUE;
    case PRO_PARAM_BOOLEAN: text = value.value.l_val ? L"是" : L"否"; return TRUE;
    default: return FALSE;
    }
}

BOOL ModelParamText(ProMdl model, const wchar_t* name, CString& text) {
    // A longer title can name no parameter; cut, it would name another one.
    if (!name || wcslen(name) > PRO_NAME_SIZE - 1) return FALSE;
    ProModelitem item;
    if (ProMdlToModelitem(model, &item) != PRO_TK_NO_ERROR) return FALSE;
    ProParameter param;
    if (ProParameterInit(&item, name, &param) != PRO_TK_NO_ERROR) return FALSE;
    ProParamvalue value;
    if (ParameterValueGet(&param, &value) != PRO_TK_NO_ERROR) return FALSE;
    return ParamValueText(value, text);
}

void TableRowsDeleteAll(const char* dialog, const char* table) {
    NameArray rows;
    ProUITableRownamesGet(dialog, table, &rows.count, &rows.names);
    if (rows.count > 0) ProUITableRowsDelete(dialog, table, rows.count, rows.names);
}

void TableLastRownameGet(const char* dialog, const char* table, char* row, size_t size) {
    NameArray rows;
    if (ProUITableRownamesGet(dialog, table, &rows.count, &rows.names) == PRO_TK_NO_ERROR && rows.count > 0)
        std::snprintf(row, size, "%s", rows.names[rows.count - 1]);
}
