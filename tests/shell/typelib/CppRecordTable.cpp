// The records and unions of the C++ headers, with every field by name, in the
// order of the type library.
#include <cstddef>
#include <type_traits>

#include "robkelvo/RobKelvo.h"
#include "tests/shell/typelib/CppDeclarations.h"
#include "tests/shell/typelib/ForEach.h"

// Records the memory layout of the headers' structures and unions as data: name, total size,
// whether it is a union, and the offset of each listed field. ROB_RECORD builds one row and has
// ROB_FOR_EACH call ROB_FIELD_ROW for each field name, and CppRecords keeps the rows in one shared
// table. The numbers come from sizeof and offsetof, so they are those of the target being built
// and can differ between 32-bit and 64-bit builds.
#define ROB_WIDE_TEXT(text) L##text
#define ROB_WIDE(text) ROB_WIDE_TEXT(text)

// offsetof makes the compiler reject a name that the record lacks, and it cannot be applied to a
// bit-field. A field missing from the list is not noticed here, so changes to a record in the
// headers have to be repeated in its row.
#define ROB_FIELD_ROW(Record, field) CppField{ROB_WIDE(#field), offsetof(Record, field)}
// On Windows the _FILETIME row comes out as size 8, not a union, with dwLowDateTime at 0 and
// dwHighDateTime at 4. The union flag tells DeclarationTableTest which rows must have all their
// fields at offset 0.
#define ROB_RECORD(Record, ...)                                                        \
  CppRecord {                                                                          \
    ROB_WIDE(#Record), sizeof(Record), std::is_union_v<Record>, {                      \
      ROB_FOR_EACH(ROB_FIELD_ROW, Record, __VA_ARGS__)                                 \
    }                                                                                  \
  }

namespace rob::shell::testing {

const std::vector<CppRecord>& CppRecords() {
  // Built once, on the first call. Each record may have only one row, as DeclarationTableTest
  // fails on a repeated name.
  static const std::vector<CppRecord> table{
      ROB_RECORD(RobInParams, riid, pCallback, callType, timeOut, userDef, reserved, cid),
      ROB_RECORD(RobEventData, userDef, data, time, status, eventId),
      // The platform's own record, which RobEventData uses.
      ROB_RECORD(_FILETIME, dwLowDateTime, dwHighDateTime),
      ROB_RECORD(RobEventParams, riid, pSink, subscriptionType, pollTime, userDef, containData),
      ROB_RECORD(RobRetrievalCursor, cursor),
      ROB_RECORD(RobRetrievalParams, mark, cursor, noOfElts, bLast),
      ROB_RECORD(RobPos, line, col),
      ROB_RECORD(RobPosExt, startPos, endPos),
      ROB_RECORD(RobTaskPanelItem, name, state, motion),
      ROB_RECORD(RobKelvoExecStateChangeItem, Task, ExecutionState),
      ROB_RECORD(RobKelvoModuleChangeInfo, Module, PrevChangeCount, PrevExt, NewExt),
      ROB_RECORD(RobKelvoChangeInfo, Type, Task, ChangeCount, ModuleChangeInfo),
      ROB_RECORD(RobModulePos, posExt, taskName, moduleName),
      ROB_RECORD(RobSymbolSearchProperties, searchMethod, pos, blockURL, stackFrame, recursive, onlyUsed,
                 aliasEqualToBase, equalInReferenceContext, readonly, readWrite, loopVariable, builtin, installed,
                 localVisibility, globalVisibility, output),
      ROB_RECORD(RobAtomic, size, valtyp, typurl, dattyp, storage, arltyp, key, refcount),
      ROB_RECORD(RobRecord, local, size, valtyp, ncom, storage, arltyp, key, refcount),
      ROB_RECORD(RobAlias, linked, local, typurl, dattyp, storage, arltyp, key, refcount),
      ROB_RECORD(RobRecordComponent, linked, typurl, dattyp, comnum, offset, refcount),
      ROB_RECORD(RobConstant, linked, local, typurl, dattyp, ndim, dim, storage, heap, refcount),
      ROB_RECORD(RobVariable, linked, local, typurl, dattyp, ndim, dim, ro, storage, heap, refcount),
      ROB_RECORD(RobVariable2, linked, local, typurl, dattyp, ndim, dim, ro, storage, heap, refcount, taskvar),
      ROB_RECORD(RobPersistent, linked, local, taskpers, typurl, dattyp, ndim, dim, ro, storage, heap, refcount),
      ROB_RECORD(RobParameter, linked, typurl, dattyp, required, mode, ndim, parnum, altnum, heap, refcount),
      ROB_RECORD(RobLabel, dummy),
      ROB_RECORD(RobFor, dummy),
      ROB_RECORD(RobFunction, linked, local, typurl, dattyp, npar, key, storage, refcount),
      ROB_RECORD(RobProcedure, local, npar, key, storage, refcount),
      ROB_RECORD(RobTrap, local, key, storage, refcount),
      ROB_RECORD(RobModule, sysmod, encode, noview, nostepin, viewonly, readonly, filnam, m_time, changed,
                 change_count),
      ROB_RECORD(RobTask, change_count),
      ROB_RECORD(RobSymbolProperties, Atomic, Record, Alias, RecordComponent, Constant, Variable, Persistent,
                 Parameter, Label, For, Function, Procedure, Trap, Module, Task),
      ROB_RECORD(RobSymbolProperties2, Atomic, Record, Alias, RecordComponent, Constant, Variable, Persistent,
                 Parameter, Label, For, Function, Procedure, Trap, Module, Task),
      ROB_RECORD(RobSymbolPropertiesEx, Type, named, pProps),
      ROB_RECORD(RobSymbolPropertiesEx2, Type, named, pProps),
      ROB_RECORD(RobSymbol, symbolURL, name, props),
  };
  // The reference stays valid until static objects are destroyed at exit, so callers need no copy.
  return table;
}

}  // namespace rob::shell::testing
