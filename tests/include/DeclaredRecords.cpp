// Every record and union of the type library with its C++ fields, in order.
#include "DeclaredTypes.h"
#include "robkelvo/RobKelvo.h"

namespace rob::api_test {

// Rec serves both as the key text and as the type given to sizeof, so a misspelled record does not
// compile. sizeof includes padding, which lets the size reveal a packing difference. The kind is
// fixed to Record, so unions cannot be entered through this macro.
#define ROB_RECORD(Rec, ...) types[#Rec] = RecordOf(Kind::Record, sizeof(Rec), {__VA_ARGS__})

namespace {

// The two property unions differ only in the type of their Variable member.
template <class Props>
TypeEntry SymbolPropertiesOf() {
  // Members of a union all start at offset 0, so they are told apart by name, type and position in
  // the list alone. Props is passed to ROB_FIELD as well, and so the differing type of Variable is
  // picked up from the union itself and needs no second list.
  return RecordOf(Kind::Union, sizeof(Props),
                  {ROB_FIELD(Props, Atomic), ROB_FIELD(Props, Record), ROB_FIELD(Props, Alias),
                   ROB_FIELD(Props, RecordComponent), ROB_FIELD(Props, Constant), ROB_FIELD(Props, Variable),
                   ROB_FIELD(Props, Persistent), ROB_FIELD(Props, Parameter), ROB_FIELD(Props, Label),
                   ROB_FIELD(Props, For), ROB_FIELD(Props, Function), ROB_FIELD(Props, Procedure),
                   ROB_FIELD(Props, Trap), ROB_FIELD(Props, Module), ROB_FIELD(Props, Task)});
}

}  // namespace

// Adds the records and unions to the caller's map; the parameter has to be called types because
// ROB_RECORD uses that name. The first entry is written without the macro because its key,
// _FILETIME, is not the name FILETIME used in the C++ expressions. Its two 32-bit fields are at
// offsets 0 and 4, and its size is 8.
void AddDeclaredRecords(TypeMap& types) {
  // The platform's time stamp, which the library carries for RobEventData.
  types["_FILETIME"] = RecordOf(Kind::Record, sizeof(FILETIME),
                                {ROB_FIELD(FILETIME, dwLowDateTime), ROB_FIELD(FILETIME, dwHighDateTime)});

  // DeclaredChannelTypes copies this entry and the next two, RobEventData and RobEventParams, from
  // the component's model, so a change to any of them affects the tests of both libraries.
  ROB_RECORD(RobInParams, ROB_FIELD(RobInParams, riid), ROB_FIELD(RobInParams, pCallback),
             ROB_FIELD(RobInParams, callType), ROB_FIELD(RobInParams, timeOut), ROB_FIELD(RobInParams, userDef),
             ROB_FIELD(RobInParams, reserved), ROB_FIELD(RobInParams, cid));
  ROB_RECORD(RobEventData, ROB_FIELD(RobEventData, userDef), ROB_FIELD(RobEventData, data),
             ROB_FIELD(RobEventData, time), ROB_FIELD(RobEventData, status), ROB_FIELD(RobEventData, eventId));
  ROB_RECORD(RobEventParams, ROB_FIELD(RobEventParams, riid), ROB_FIELD(RobEventParams, pSink),
             ROB_FIELD(RobEventParams, subscriptionType), ROB_FIELD(RobEventParams, pollTime),
             ROB_FIELD(RobEventParams, userDef), ROB_FIELD(RobEventParams, containData));
  ROB_RECORD(RobRetrievalCursor, ROB_FIELD(RobRetrievalCursor, cursor));
  ROB_RECORD(RobRetrievalParams, ROB_FIELD(RobRetrievalParams, mark), ROB_FIELD(RobRetrievalParams, cursor),
             ROB_FIELD(RobRetrievalParams, noOfElts), ROB_FIELD(RobRetrievalParams, bLast));

  ROB_RECORD(RobPos, ROB_FIELD(RobPos, line), ROB_FIELD(RobPos, col));
  // A field that is itself a record counts as one member, described by its type's name. The inner
  // fields are not flattened into the outer list: RobPosExt has two members, and line and col
  // appear only under RobPos.
  ROB_RECORD(RobPosExt, ROB_FIELD(RobPosExt, startPos), ROB_FIELD(RobPosExt, endPos));
  ROB_RECORD(RobTaskPanelItem, ROB_FIELD(RobTaskPanelItem, name), ROB_FIELD(RobTaskPanelItem, state),
             ROB_FIELD(RobTaskPanelItem, motion));
  ROB_RECORD(RobKelvoExecStateChangeItem, ROB_FIELD(RobKelvoExecStateChangeItem, Task),
             ROB_FIELD(RobKelvoExecStateChangeItem, ExecutionState));
  ROB_RECORD(RobKelvoModuleChangeInfo, ROB_FIELD(RobKelvoModuleChangeInfo, Module),
             ROB_FIELD(RobKelvoModuleChangeInfo, PrevChangeCount), ROB_FIELD(RobKelvoModuleChangeInfo, PrevExt),
             ROB_FIELD(RobKelvoModuleChangeInfo, NewExt));
  ROB_RECORD(RobKelvoChangeInfo, ROB_FIELD(RobKelvoChangeInfo, Type), ROB_FIELD(RobKelvoChangeInfo, Task),
             ROB_FIELD(RobKelvoChangeInfo, ChangeCount), ROB_FIELD(RobKelvoChangeInfo, ModuleChangeInfo));
  ROB_RECORD(RobModulePos, ROB_FIELD(RobModulePos, posExt), ROB_FIELD(RobModulePos, taskName),
             ROB_FIELD(RobModulePos, moduleName));

  // In a long run of fields like this one, two neighbours of the same type could change places
  // without altering the record's size. Only the names together with their offsets show such a
  // swap, so every field has to be listed and in its place.
  ROB_RECORD(RobSymbolSearchProperties, ROB_FIELD(RobSymbolSearchProperties, searchMethod),
             ROB_FIELD(RobSymbolSearchProperties, pos), ROB_FIELD(RobSymbolSearchProperties, blockURL),
             ROB_FIELD(RobSymbolSearchProperties, stackFrame), ROB_FIELD(RobSymbolSearchProperties, recursive),
             ROB_FIELD(RobSymbolSearchProperties, onlyUsed), ROB_FIELD(RobSymbolSearchProperties, aliasEqualToBase),
             ROB_FIELD(RobSymbolSearchProperties, equalInReferenceContext),
             ROB_FIELD(RobSymbolSearchProperties, readonly), ROB_FIELD(RobSymbolSearchProperties, readWrite),
             ROB_FIELD(RobSymbolSearchProperties, loopVariable), ROB_FIELD(RobSymbolSearchProperties, builtin),
             ROB_FIELD(RobSymbolSearchProperties, installed), ROB_FIELD(RobSymbolSearchProperties, localVisibility),
             ROB_FIELD(RobSymbolSearchProperties, globalVisibility), ROB_FIELD(RobSymbolSearchProperties, output));
  // From here to RobTask come the records for the fifteen members of the property unions, in the
  // order of the unions, with RobVariable2 as an additional form of RobVariable. Their field lists
  // look alike but differ in detail, so none can be copied from its neighbour unchecked.
  ROB_RECORD(RobAtomic, ROB_FIELD(RobAtomic, size), ROB_FIELD(RobAtomic, valtyp), ROB_FIELD(RobAtomic, typurl),
             ROB_FIELD(RobAtomic, dattyp), ROB_FIELD(RobAtomic, storage), ROB_FIELD(RobAtomic, arltyp),
             ROB_FIELD(RobAtomic, key), ROB_FIELD(RobAtomic, refcount));
  ROB_RECORD(RobRecord, ROB_FIELD(RobRecord, local), ROB_FIELD(RobRecord, size), ROB_FIELD(RobRecord, valtyp),
             ROB_FIELD(RobRecord, ncom), ROB_FIELD(RobRecord, storage), ROB_FIELD(RobRecord, arltyp),
             ROB_FIELD(RobRecord, key), ROB_FIELD(RobRecord, refcount));
  ROB_RECORD(RobAlias, ROB_FIELD(RobAlias, linked), ROB_FIELD(RobAlias, local), ROB_FIELD(RobAlias, typurl),
             ROB_FIELD(RobAlias, dattyp), ROB_FIELD(RobAlias, storage), ROB_FIELD(RobAlias, arltyp),
             ROB_FIELD(RobAlias, key), ROB_FIELD(RobAlias, refcount));
  // Unlike the three records before it, this one has no storage, arltyp or key.
  ROB_RECORD(RobRecordComponent, ROB_FIELD(RobRecordComponent, linked), ROB_FIELD(RobRecordComponent, typurl),
             ROB_FIELD(RobRecordComponent, dattyp), ROB_FIELD(RobRecordComponent, comnum),
             ROB_FIELD(RobRecordComponent, offset), ROB_FIELD(RobRecordComponent, refcount));
  // An array field is a single member whose extent is part of the type text, so LONG[3] and
  // LONG[4] would count as different types even if the field's name and offset agreed.
  ROB_RECORD(RobConstant, ROB_FIELD(RobConstant, linked), ROB_FIELD(RobConstant, local), ROB_FIELD(RobConstant, typurl),
             ROB_FIELD(RobConstant, dattyp), ROB_FIELD(RobConstant, ndim), ROB_FIELD(RobConstant, dim),
             ROB_FIELD(RobConstant, storage), ROB_FIELD(RobConstant, heap), ROB_FIELD(RobConstant, refcount));
  ROB_RECORD(RobVariable, ROB_FIELD(RobVariable, linked), ROB_FIELD(RobVariable, local), ROB_FIELD(RobVariable, typurl),
             ROB_FIELD(RobVariable, dattyp), ROB_FIELD(RobVariable, ndim), ROB_FIELD(RobVariable, dim),
             ROB_FIELD(RobVariable, ro), ROB_FIELD(RobVariable, storage), ROB_FIELD(RobVariable, heap),
             ROB_FIELD(RobVariable, refcount));
  // The ten fields of RobVariable in the same order, with taskvar added at the end. Both records
  // stay in the model because both property unions do.
  ROB_RECORD(RobVariable2, ROB_FIELD(RobVariable2, linked), ROB_FIELD(RobVariable2, local),
             ROB_FIELD(RobVariable2, typurl), ROB_FIELD(RobVariable2, dattyp), ROB_FIELD(RobVariable2, ndim),
             ROB_FIELD(RobVariable2, dim), ROB_FIELD(RobVariable2, ro), ROB_FIELD(RobVariable2, storage),
             ROB_FIELD(RobVariable2, heap), ROB_FIELD(RobVariable2, refcount), ROB_FIELD(RobVariable2, taskvar));
  // Here the additional field, taskpers, stands third and not last, so the fields from typurl
  // onward do not line up by position with those of RobVariable.
  ROB_RECORD(RobPersistent, ROB_FIELD(RobPersistent, linked), ROB_FIELD(RobPersistent, local),
             ROB_FIELD(RobPersistent, taskpers), ROB_FIELD(RobPersistent, typurl), ROB_FIELD(RobPersistent, dattyp),
             ROB_FIELD(RobPersistent, ndim), ROB_FIELD(RobPersistent, dim), ROB_FIELD(RobPersistent, ro),
             ROB_FIELD(RobPersistent, storage), ROB_FIELD(RobPersistent, heap), ROB_FIELD(RobPersistent, refcount));
  // This record has ndim but no dim, and neither local nor storage.
  ROB_RECORD(RobParameter, ROB_FIELD(RobParameter, linked), ROB_FIELD(RobParameter, typurl),
             ROB_FIELD(RobParameter, dattyp), ROB_FIELD(RobParameter, required), ROB_FIELD(RobParameter, mode),
             ROB_FIELD(RobParameter, ndim), ROB_FIELD(RobParameter, parnum), ROB_FIELD(RobParameter, altnum),
             ROB_FIELD(RobParameter, heap), ROB_FIELD(RobParameter, refcount));
  // RobLabel and RobFor each consist of the one field dummy. It is a real field that takes up
  // space in the record, so it is described like any other.
  ROB_RECORD(RobLabel, ROB_FIELD(RobLabel, dummy));
  ROB_RECORD(RobFor, ROB_FIELD(RobFor, dummy));
  // In RobFunction, RobProcedure and RobTrap, key comes before storage, whereas RobAtomic,
  // RobRecord and RobAlias have storage, arltyp and then key.
  ROB_RECORD(RobFunction, ROB_FIELD(RobFunction, linked), ROB_FIELD(RobFunction, local), ROB_FIELD(RobFunction, typurl),
             ROB_FIELD(RobFunction, dattyp), ROB_FIELD(RobFunction, npar), ROB_FIELD(RobFunction, key),
             ROB_FIELD(RobFunction, storage), ROB_FIELD(RobFunction, refcount));
  ROB_RECORD(RobProcedure, ROB_FIELD(RobProcedure, local), ROB_FIELD(RobProcedure, npar), ROB_FIELD(RobProcedure, key),
             ROB_FIELD(RobProcedure, storage), ROB_FIELD(RobProcedure, refcount));
  ROB_RECORD(RobTrap, ROB_FIELD(RobTrap, local), ROB_FIELD(RobTrap, key), ROB_FIELD(RobTrap, storage),
             ROB_FIELD(RobTrap, refcount));
  // RobModule and RobTask have no refcount; both end with change_count, which in RobTask is the
  // only field.
  ROB_RECORD(RobModule, ROB_FIELD(RobModule, sysmod), ROB_FIELD(RobModule, encode), ROB_FIELD(RobModule, noview),
             ROB_FIELD(RobModule, nostepin), ROB_FIELD(RobModule, viewonly), ROB_FIELD(RobModule, readonly),
             ROB_FIELD(RobModule, filnam), ROB_FIELD(RobModule, m_time), ROB_FIELD(RobModule, changed),
             ROB_FIELD(RobModule, change_count));
  ROB_RECORD(RobTask, ROB_FIELD(RobTask, change_count));
  // The unions go through the template because ROB_RECORD would store them as Kind::Record. Both
  // calls use one list of members, so a member added to just one of the unions would need a list
  // of its own.
  types["RobSymbolProperties"] = SymbolPropertiesOf<RobSymbolProperties>();
  types["RobSymbolProperties2"] = SymbolPropertiesOf<RobSymbolProperties2>();
  // This record and RobSymbolPropertiesEx2 have the same three field names, so apart from the key
  // a difference between them can appear only in a member's type or offset, or in the size.
  ROB_RECORD(RobSymbolPropertiesEx, ROB_FIELD(RobSymbolPropertiesEx, Type), ROB_FIELD(RobSymbolPropertiesEx, named),
             ROB_FIELD(RobSymbolPropertiesEx, pProps));
  ROB_RECORD(RobSymbolPropertiesEx2, ROB_FIELD(RobSymbolPropertiesEx2, Type), ROB_FIELD(RobSymbolPropertiesEx2, named),
             ROB_FIELD(RobSymbolPropertiesEx2, pProps));
  ROB_RECORD(RobSymbol, ROB_FIELD(RobSymbol, symbolURL), ROB_FIELD(RobSymbol, name), ROB_FIELD(RobSymbol, props));
}

}  // namespace rob::api_test
