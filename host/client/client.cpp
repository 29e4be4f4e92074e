// The toolkit's client library, linked into the plug-in file: it checks the
// toolkit level against the host, keeps the application's text directory,
// hands the host's version text to user_initialize and runs user_terminate
// at unload. The text conversions run here too.
#include <ProToolkit.h>
#include <ProUtil.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "sim/client_abi.h"
#include <windows.h>

extern "C" int user_initialize(int argc, char* argv[], char* version, char* build, wchar_t err_buff[80]);
extern "C" void user_terminate(void);

namespace {
std::wstring g_text_dir;
}

extern "C" {

__attribute__((visibility("default"))) int user_initialize_plus(const sim_startup* s) {
    if (!s) return PRO_TK_BAD_INPUTS;
    if (s->host_level < PRO_TK_LEVEL) return PRO_TK_GENERAL_ERROR;  // built for a newer host
    g_text_dir = s->text_dir ? s->text_dir : L"";
    // The version text belongs to the host and is gone after the call.
    std::string version = s->version ? s->version : "";
    char build[] = "bwhost";
    wchar_t err[80] = {0};
    return user_initialize(s->argc, s->argv, version.data(), build, err);
}

__attribute__((visibility("default"))) void user_terminate_plus(void) { user_terminate(); }

ProError ProToolkitApplTextPathGet(ProPath text_path) {
    if (!text_path) return PRO_TK_BAD_INPUTS;
    if (g_text_dir.size() > PRO_PATH_SIZE - 1) return PRO_TK_LINE_TOO_LONG;
    std::wmemcpy(text_path, g_text_dir.c_str(), g_text_dir.size() + 1);
    return PRO_TK_NO_ERROR;
}

wchar_t* ProStringToWstring(wchar_t* w_str, const char* str) {
    if (!w_str || !str) return w_str;
    int n = MultiByteToWideChar(CP_ACP, 0, str, -1, nullptr, 0);
    if (n <= 0) {
        w_str[0] = 0;
        return w_str;
    }
    MultiByteToWideChar(CP_ACP, 0, str, -1, w_str, n);
    return w_str;
}

char* ProWstringToString(char* str, const wchar_t* w_str) {
    if (!str || !w_str) return str;
    int n = WideCharToMultiByte(CP_ACP, 0, w_str, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) {
        str[0] = 0;
        return str;
    }
    WideCharToMultiByte(CP_ACP, 0, w_str, -1, str, n, nullptr, nullptr);
    return str;
}

ProError ProWstringCopy(const wchar_t* source, wchar_t* target, int num_chars) {
    if (!source || !target) return PRO_TK_BAD_INPUTS;
    size_t n = wcslen(source);
    if (num_chars > 0 && static_cast<size_t>(num_chars) < n) n = num_chars;
    std::wmemcpy(target, source, n);
    target[n] = 0;
    return PRO_TK_NO_ERROR;
}

ProError ProTKSprintf(char* buffer, const char* format, ...) {
    if (!buffer || !format) return PRO_TK_BAD_INPUTS;
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buffer, PRO_PATH_SIZE, format, ap);
    va_end(ap);
    return PRO_TK_NO_ERROR;
}

ProError ProTKSwprintf(wchar_t* buffer, const wchar_t* format, ...) {
    if (!buffer || !format) return PRO_TK_BAD_INPUTS;
    va_list ap;
    va_start(ap, format);
    std::vswprintf(buffer, PRO_PATH_SIZE, format, ap);
    va_end(ap);
    return PRO_TK_NO_ERROR;
}

}  // extern "C"

// Simplified-representation records: plain record fillers, so they run here
// rather than in the host.
#include <ProSimprep.h>

extern "C" {

ProError ProSimprepActionInit(ProSimprepActionType type, void* action_data, ProSimprepAction* p_action) {
    if (!p_action) return PRO_TK_BAD_INPUTS;
    p_action->type = type;
    p_action->action_data = action_data;
    return PRO_TK_NO_ERROR;
}

ProError ProSimprepdataitemInit(ProIdTable item_path, int path_size, int feat_id, ProSimprepAction* p_action,
                                ProSimprepitem* p_item) {
    if (!p_action || !p_item || path_size < 0 || path_size > PRO_MAX_ASSEM_LEVEL || (path_size > 0 && !item_path))
        return PRO_TK_BAD_INPUTS;
    std::memset(p_item, 0, sizeof *p_item);
    for (int i = 0; i < path_size; ++i) p_item->item_path[i] = item_path[i];
    p_item->path_size = path_size;
    p_item->feat_id = feat_id;
    p_item->action = *p_action;
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
