/* Host toolkit: commands, menu bar menus, popup menus and notifications. */
#ifndef PRO_MENUBAR_H
#define PRO_MENUBAR_H
#include "ProToolkit.h"

/* Under C++ this opens an extern "C" block, which is closed at the end of the header. */
PRO_BEGIN_C_DECLS
typedef int uiCmdCmdId;
typedef void* uiCmdValue;
typedef int uiCmdAccessMode;

/* The state that an access or visibility callback returns for a command or button. */
typedef enum {
    ACCESS_REMOVE = 0,
    ACCESS_UNAVAILABLE = 1,
    ACCESS_INVISIBLE = 2,
    ACCESS_AVAILABLE = 3
} uiCmdAccessState;

/* The dispatch priority given to ProCmdActionAdd for the action. */
typedef enum {
    uiProeImmediate = 0,
    uiProeAsynch = 1,
    uiProe2ndImmediate = 2,
    uiProe3rdImmediate = 3,
    uiProeNonInterrupting = 4,
    uiCmdPrioDefault = 5
} uiCmdPriority;

/* The action callback gets the command identifier that ProCmdActionAdd returned, a value pointer
   and data. */
typedef int (*uiCmdCmdActFn)(uiCmdCmdId command, uiCmdValue* value, void* data);
typedef uiCmdAccessState (*uiCmdAccessFn)(uiCmdAccessMode access_mode);
/* The same opaque handle that ProSelection.h declares. */
typedef struct sim_selection* ProSelection;
/* The visibility callback of a popup button gets the appdata given to ProPopupmenuButtonAdd. */
typedef uiCmdAccessState (*uiCmdCmdValFn)(uiCmdCmdId command, ProAppData appdata, ProSelection* sel_buffer);

/* The identifier written to action_id is what ProMenubarmenuPushbuttonAdd and
   ProPopupmenuButtonAdd take as their action. */
PRO_TK_API ProError ProCmdActionAdd(const char* action_name, uiCmdCmdActFn action_cb, uiCmdPriority priority,
                                    uiCmdAccessFn access_func, ProBoolean allow_in_non_active_window,
                                    ProBoolean allow_in_accessory_window, uiCmdCmdId* action_id);
/* Looks up the identifier of an existing command by its name. */
PRO_TK_API ProError ProCmdCmdIdFind(const char* name, uiCmdCmdId* id);
PRO_TK_API ProError ProCmdIconSet(uiCmdCmdId cmd_id, const char* icon_name);
PRO_TK_API ProError ProCmdDesignate(uiCmdCmdId cmd_id, const char* label, const char* help, const char* description,
                                    const wchar_t* msg_file);
/* neighbor and add_after_neighbor place the new menu relative to an existing menu. */
PRO_TK_API ProError ProMenubarMenuAdd(const char* menu_name, const char* untranslated_menu_label,
                                      const char* neighbor, ProBoolean add_after_neighbor, const wchar_t* filename);
PRO_TK_API ProError ProMenubarmenuPushbuttonAdd(const char* parent_menu, const char* push_button_name,
                                                const char* push_button_label, const char* one_line_help,
                                                const char* neighbor, ProBoolean add_after_neighbor,
                                                uiCmdCmdId action_id, const wchar_t* filename);

/* Popup menus */
typedef int ProMenuItemName_dummy;
/* An opaque menu handle, from ProPopupmenuIdGet or handed to the create-post callback. */
typedef void* ProPopupMenuId;
PRO_TK_API ProError ProPopupmenuIdGet(const char* name, ProPopupMenuId* id);
PRO_TK_API ProError ProPopupmenuButtonAdd(ProPopupMenuId menu, int position, const char* button_name,
                                          const wchar_t* button_label, const wchar_t* button_helptext,
                                          uiCmdCmdId button_action, uiCmdCmdValFn visibility_fn, ProAppData appdata);

/* Modes */
typedef int ProMode;
PRO_TK_API ProError ProModeCurrentGet(ProMode* mode);

/* Notifications */
typedef enum {
    /* A callback set for this type has the ProPopupmenuCreatePostAction form, cast to ProFunction
       for ProNotificationSet. */
    PRO_POPUPMENU_CREATE_POST = 72
} ProNotifyType;
typedef ProError (*ProPopupmenuCreatePostAction)(const char* name, ProPopupMenuId id);
PRO_TK_API ProError ProNotificationSet(ProNotifyType type, ProFunction function);
/* Removes what ProNotificationSet registered for the type. */
PRO_TK_API ProError ProNotificationUnset(ProNotifyType type);
PRO_END_C_DECLS
#endif
