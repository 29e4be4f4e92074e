/* Host toolkit: user-interface dialogs and their components. */
#ifndef PRO_UI_H
#define PRO_UI_H
#include "ProToolkit.h"

PRO_BEGIN_C_DECLS
typedef void (*ProUIAction)(char* dialog, char* component, ProAppData appdata);
typedef void (*ProUICloseAction)(char* dialog, ProAppData appdata);

/* Whole dialog */
PRO_TK_API ProError ProUIDialogCreate(const char* dialog, const char* resource);
PRO_TK_API ProError ProUIDialogActivate(const char* dialog, int* exit_status);
PRO_TK_API ProError ProUIDialogExit(const char* dialog, int status);
PRO_TK_API ProError ProUIDialogDestroy(const char* dialog);
PRO_TK_API ProError ProUIDialogCloseActionSet(const char* dialog, ProUICloseAction action, ProAppData appdata);
PRO_TK_API ProError ProUIDialogAboveactivewindowSet(const char* dialog, ProBoolean above);

/* Push buttons */
PRO_TK_API ProError ProUIPushbuttonActivateActionSet(const char* dialog, const char* component, ProUIAction action, ProAppData appdata);

/* Radio groups */
PRO_TK_API ProError ProUIRadiogroupSelectednamesGet(const char* dialog, const char* component, int* count, char*** names);
PRO_TK_API ProError ProUIRadiogroupSelectednamesSet(const char* dialog, const char* component, int count, char** names);
PRO_TK_API ProError ProUIRadiogroupSelectActionSet(const char* dialog, const char* component, ProUIAction action, ProAppData appdata);

/* Input panels */
PRO_TK_API ProError ProUIInputpanelValueGet(const char* dialog, const char* component, wchar_t** value);
PRO_TK_API ProError ProUIInputpanelValueSet(const char* dialog, const char* component, const wchar_t* value);
PRO_TK_API ProError ProUIInputpanelFocusinActionSet(const char* dialog, const char* component, ProUIAction action, ProAppData appdata);

/* Item, row and column names are narrow texts in the ANSI code page; labels and values are wide.
   Name arrays are released with ProStringarrayFree, label arrays with ProWstringarrayFree,
   single texts with ProWstringFree (wide) or ProStringFree (narrow). */

/* Option menus */
PRO_TK_API ProError ProUIOptionmenuValueGet(const char* dialog, const char* component, int* count, char*** names);
/* The selected item names as wide text, whole on every code page (ProWstringarrayFree). */
PRO_TK_API ProError ProUIOptionmenuSelectedWnamesGet(const char* dialog, const char* component, int* count, wchar_t*** names);
PRO_TK_API ProError ProUIOptionmenuValueSet(const char* dialog, const char* component, int count, char** names);
PRO_TK_API ProError ProUIOptionmenuNamesGet(const char* dialog, const char* component, int* count, char*** names);
PRO_TK_API ProError ProUIOptionmenuNamesSet(const char* dialog, const char* component, int count, char** names);
PRO_TK_API ProError ProUIOptionmenuEnable(const char* dialog, const char* component);
PRO_TK_API ProError ProUIOptionmenuDisable(const char* dialog, const char* component);
PRO_TK_API ProError ProUIOptionmenuSelectActionSet(const char* dialog, const char* component, ProUIAction action, ProAppData appdata);

/* Lists */
PRO_TK_API ProError ProUIListNamesGet(const char* dialog, const char* component, int* count, char*** names);
PRO_TK_API ProError ProUIListNamesSet(const char* dialog, const char* component, int count, char** names);
PRO_TK_API ProError ProUIListSelectednamesGet(const char* dialog, const char* component, int* count, char*** names);
PRO_TK_API ProError ProUIListSelectednamesSet(const char* dialog, const char* component, int count, char** names);
PRO_TK_API ProError ProUIListSelectActionSet(const char* dialog, const char* component, ProUIAction action, ProAppData appdata);

/* Check buttons: state 1 = set */
PRO_TK_API ProError ProUICheckbuttonGetState(const char* dialog, const char* component, ProBoolean* state);
PRO_TK_API ProError ProUICheckbuttonSet(const char* dialog, const char* component);
PRO_TK_API ProError ProUICheckbuttonUnset(const char* dialog, const char* component);
PRO_TK_API ProError ProUICheckbuttonActivateActionSet(const char* dialog, const char* component, ProUIAction action, ProAppData appdata);

/* Text areas: lines separated by line feeds */
PRO_TK_API ProError ProUITextareaValueGet(const char* dialog, const char* component, wchar_t** value);
PRO_TK_API ProError ProUITextareaValueSet(const char* dialog, const char* component, const wchar_t* value);

/* Drawing areas: images are named by file name alone and found beside the dialog resources. */
typedef struct {
    int x;
    int y;
} ProUIPoint;
PRO_TK_API ProError ProUIDrawingareaPostmanagenotifyActionSet(const char* dialog, const char* component, ProUIAction action, ProAppData appdata);
PRO_TK_API ProError ProUIDrawingareaImagesSet(const char* dialog, const char* component, int count, char** images);
PRO_TK_API ProError ProUIDrawingareaImagesDraw(const char* dialog, const char* component, int count, char** images, ProUIPoint* positions);

/* Tables. An empty or NULL "after" name inserts at the start. */
typedef int ProUISelectionpolicy;
#define PROUISELPOLICY_NONE 0     /* columns: cells are not selectable on their own */
#define PROUISELPOLICY_SINGLE 1   /* one row at a time */
#define PROUISELPOLICY_BROWSE 2   /* one row at a time */
#define PROUISELPOLICY_MULTIPLE 3 /* several rows */
#define PROUISELPOLICY_EXTENDED 4 /* several rows */
/* Cell background: 0 is the table's own background. */
typedef int ProUIColor;
#define PRO_UI_COLOR_DEFAULT 0

PRO_TK_API ProError ProUITableColumnsInsert(const char* dialog, const char* table, const char* after, int count, char** names);
PRO_TK_API ProError ProUITableColumnsDelete(const char* dialog, const char* table, int count, char** names);
PRO_TK_API ProError ProUITableColumnnamesGet(const char* dialog, const char* table, int* count, char*** names);
PRO_TK_API ProError ProUITableColumnlabelsSet(const char* dialog, const char* table, int count, wchar_t** labels);
PRO_TK_API ProError ProUITableColumnlabelsGet(const char* dialog, const char* table, int* count, wchar_t*** labels);
PRO_TK_API ProError ProUITableRowsInsert(const char* dialog, const char* table, const char* after, int count, char** names);
PRO_TK_API ProError ProUITableRowsDelete(const char* dialog, const char* table, int count, char** names);
PRO_TK_API ProError ProUITableRownamesGet(const char* dialog, const char* table, int* count, char*** names);
PRO_TK_API ProError ProUITableRowlabelsSet(const char* dialog, const char* table, int count, wchar_t** labels);
/* A row without a label of its own answers its name. */
PRO_TK_API ProError ProUITableRowlabelsGet(const char* dialog, const char* table, int* count, wchar_t*** labels);
PRO_TK_API ProError ProUITableCellLabelSet(const char* dialog, const char* table, const char* row, const char* column, const wchar_t* label);
PRO_TK_API ProError ProUITableCellLabelGet(const char* dialog, const char* table, const char* row, const char* column, wchar_t** label);
PRO_TK_API ProError ProUITableCellBackgroundColorSet(const char* dialog, const char* table, const char* row, const char* column, ProUIColor color);
PRO_TK_API ProError ProUITableCellBackgroundColorGet(const char* dialog, const char* table, const char* row, const char* column, ProUIColor* color);
/* The copy becomes a component of `dialog` named `new_name`, shown in the cell. */
PRO_TK_API ProError ProUITableCellComponentCopy(const char* dialog, const char* table, const char* row, const char* column,
                                                const char* source_dialog, const char* source_component, const char* new_name);
PRO_TK_API ProError ProUITableCellComponentDelete(const char* dialog, const char* table, const char* row, const char* column);
PRO_TK_API ProError ProUITableSelectionpolicySet(const char* dialog, const char* table, ProUISelectionpolicy policy);
PRO_TK_API ProError ProUITableColumnselectionpolicySet(const char* dialog, const char* table, ProUISelectionpolicy policy);
/* Selected rows in table order: their names, or, once a column selection policy is set,
   pairs (row name, first column name), one pair per selected row. */
PRO_TK_API ProError ProUITableSelectednamesGet(const char* dialog, const char* table, int* count, char*** names);
PRO_TK_API ProError ProUITableRowCellsSelect(const char* dialog, const char* table, const char* row);
PRO_TK_API ProError ProUITableRowCellsDeselect(const char* dialog, const char* table, const char* row);
/* Row and column of the focus cell, each released with ProStringFree; -4 when no cell has the focus. */
PRO_TK_API ProError ProUITableFocusCellGet(const char* dialog, const char* table, char** row, char** column);
PRO_TK_API ProError ProUITableArmActionSet(const char* dialog, const char* table, ProUIAction action, ProAppData appdata);
PRO_TK_API ProError ProUITableActivateActionSet(const char* dialog, const char* table, ProUIAction action, ProAppData appdata);
PRO_END_C_DECLS
#endif
