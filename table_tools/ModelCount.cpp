// The quantity parameter "数量": how often each model occurs in the assembly.
#include <ProMdl.h>
#include <ProTree.h>

#include "Brasswork.h"
#include "BwLevel.h"
#include "BwTables.h"
#include "BwVisit.h"

namespace {

// Creates "数量" with the count, or sets it when the model has one.
bool CountParameterWrite(ProMdl model, int count) {
    ProModelitem item;
    if (ProMdlToModelitem(model, &item) != PRO_TK_NO_ERROR) return false;
    ProParamvalue value;
    value.type = PRO_PARAM_INTEGER;
    value.value.i_val = count;
    ProParameter param;
    ProError status = ParameterCreate(&item, L"数量", &value, &param);
    if (status == PRO_TK_NO_ERROR) return true;
    // Only "already exists" leads on to setting the existing parameter's value; any other creation
    // error counts as a failure.
    if (status != PRO_TK_E_FOUND) return false;
    if (ProParameterInit(&item, L"数量", &param) != PRO_TK_NO_ERROR) return false;
    return ParameterValueSet(&param, &value) == PRO_TK_NO_ERROR;
}

}  // namespace

BW_ACTION(BwMdlCountAction) {
    (void)command, (void)value, (void)data;
    ProMdl assembly = NULL;
    ProMdlType type = PRO_TYPE_INVALID;
    // Only an assembly or manufacturing model passes, so a part or drawing gets the message and
    // nothing is written.
    if (CurrentModelGet(&assembly, &type) != PRO_TK_NO_ERROR || (type != PRO_ASSEMBLY && type != PRO_MFG)) {
        AfxMessageBox(L"此功能仅组件/制造环境可用！");
        return 0;
    }

    ModelCountList occurrences;
    AssemblyOccurrencesMake(assembly, occurrences);
    ModelCountList distinct;
    ModelCountsByName(occurrences, distinct);

    const CString first_line = L"以下模型“数量”参数创建/更新失败，请检查参数是否存在关系锁定等原因，需手动处理：\n";
    CString failures = first_line;
    for (const ModelCount& entry : distinct) {
        // Each distinct entry gets its own count written, and only models whose write failed are
        // named.
        if (CountParameterWrite(entry.model, entry.count)) continue;
        ProName name = {0};
        ProMdlNameGet(entry.model, name);
        failures += CString(name) + L"\n";
    }
    ProTreetoolRefresh(assembly);
    // The failure text starts as the header alone, so it grows longer only when at least one model
    // name was appended.
    if (failures.GetLength() > first_line.GetLength()) ProductMessageBox(failures);
    // The completion box follows in every case, including after the failure list.
    ProductMessageBox(L"\t批量数量参数创建/更新完毕。\t");
    return 0;
}
