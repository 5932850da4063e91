/*
 * Declares the contract between client and component as pure virtual COM interfaces. A request
 * goes in through a method that takes the call parameter record. A synchronous call fills the out
 * parameters itself, while an asynchronous one has its reply delivered to the client's sink as a
 * VARIANT, which the client passes to the matching Unpack method to get the same kinds of output.
 * Events take a similar path, from a subscription through the event sink to a decoder. Newer
 * interfaces derive from older ones and only append methods, so existing slots keep their
 * positions.
 */
#pragma once
// The component's public interfaces, in the slot order of the type library
// (shell/RobKelvo.idl), with the identities of the interfaces, of the six public
// classes and of the type library. Every operation returns an HRESULT; [out]
// strings, property blocks and enumerators belong to the client. pRip (prin) is
// the optional call parameter record: null, or callType Sync, means synchronous.
#include "rob/guid.h"
#include "rob/platform.h"
#include "robkelvo/RobChannel.h"
#include "robkelvo/RobEnumerators.h"
#include "robkelvo/RobEnums.h"
#include "robkelvo/RobRecords.h"
#include "robkelvo/RobSymbolRecords.h"
#include "robkelvo/RobTypes.h"

// Binding, program memory, task panel, controller state and execution events.
struct IRobKelvo : public IUnknown {
  // The three IUnknown methods take slots 0 to 2, so this is slot 3 and the last method of this
  // interface is slot 14. Compiled clients call by slot number, so inserting, removing or
  // reordering a method here would send their calls to the wrong function.
  virtual HRESULT STDMETHODCALLTYPE Init(BSTR url) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetPgmMem(RobInParams* pRip, ULONG* totMem, ULONG* usedMem) = 0;
  // Decodes the reply that a sink received for an asynchronous GetPgmMem, and so has the same two
  // outputs but no call parameters. A sink must do this before its call ends or copy the VARIANT
  // first, because the maker of the reply record clears the data afterwards.
  virtual HRESULT STDMETHODCALLTYPE UnpackPgmMem(VARIANT* data, ULONG* totMem, ULONG* usedMem) = 0;
  // pRetPar works in both directions: mark and noOfElts go out with the request and the reply
  // overwrites them. A client that reuses the record for the next page must therefore set the
  // wanted noOfElts again.
  virtual HRESULT STDMETHODCALLTYPE GetTaskPanel(RobInParams* pRip, RobRetrievalParams* pRetPar,
                                                 IRobEnumTaskPanel** ppEnumTaskPanel) = 0;
  // Takes the paging record as well, because the paging values arrive in the reply header and, for
  // an asynchronous call, can be read only when the reply is decoded.
  virtual HRESULT STDMETHODCALLTYPE UnpackTaskPanel(VARIANT* pData, RobRetrievalParams* pRetPar,
                                                    IRobEnumTaskPanel** ppenum) = 0;
  // Has no output and so no decoder; an asynchronous caller learns the outcome from the hr field
  // of the reply record.
  virtual HRESULT STDMETHODCALLTYPE SetTaskSelectionState(RobInParams* pRip, BSTR taskName,
                                                          RobTaskSelectionState state) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCtrlExecState(RobInParams* pRip, RobCtrlExecState* pExecState) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnpackCtrlExecState(VARIANT* pData, RobCtrlExecState* pExecState) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetMotionTasksSyncState(RobInParams* pRip,
                                                            RobCtrlMotionSyncState* pMotionSyncState) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetMotionPointersSyncState(RobInParams* pRip,
                                                               RobCtrlMotionSyncState* pMotionSyncState) = 0;
  // The one decoder for motion synchronisation replies. GetMotionTasksSyncState and
  // GetMotionPointersSyncState both produce a RobCtrlMotionSyncState, so the client must remember
  // which of the two it asked for.
  virtual HRESULT STDMETHODCALLTYPE UnpackMotionTasksSyncState(VARIANT* pData,
                                                               RobCtrlMotionSyncState* pMotionSyncState) = 0;
  // Decodes the data of an event record, not the reply to a request, so no Get method pairs with
  // it. The client frees the returned task name.
  virtual HRESULT STDMETHODCALLTYPE UnpackExecutionEvent(VARIANT* data, BSTR* taskName, RobExecutionEvent* pEvent,
                                                         RobExecutionEventInfo* pInfo) = 0;
};

// Decoders of the newer event kinds.
struct IRobKelvo2 : public IRobKelvo {
  // Slot 15, directly after the 12 methods of IRobKelvo and the three of IUnknown. One event can
  // report several tasks, hence the enumerator; each record it hands out carries a Task string
  // that the client frees.
  virtual HRESULT STDMETHODCALLTYPE UnpackKelvoExecStateChange(VARIANT* pData, LONG* pNoOfElts,
                                                               IRobEnumKelvoExecStateChange** pStateEnum) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnpackKelvoBuildLogChange(VARIANT* var, BSTR* Task) = 0;
  // Check Type first, since RobKelvoChangeType_Unknown marks a change that could not be read. The
  // record holds two strings for the client to free, Task and ModuleChangeInfo.Module.
  virtual HRESULT STDMETHODCALLTYPE UnpackKelvoTaskChange(VARIANT* var, RobKelvoChangeInfo* pChangeInfo) = 0;
};

// The task panel with the user-change flag.
struct IRobKelvo3 : public IRobKelvo2 {
  // A separate method at slot 18 rather than an extra parameter on GetTaskPanel, whose signature
  // must stay as existing clients compiled it.
  virtual HRESULT STDMETHODCALLTYPE GetTaskPanel3(RobInParams* pRip, RobRetrievalParams* pRetPar,
                                                  IRobEnumTaskPanel** ppEnumTaskPanel, LONG* pUserChange) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnpackTaskPanel3(VARIANT* pData, RobRetrievalParams* pRetPar,
                                                     IRobEnumTaskPanel** ppenum, LONG* pUserChange) = 0;
};

// Start, stop, cycle and program pointer.
struct IRobExecution : public IUnknown {
  // Start, Stop, ResetPCP and SetCycle return nothing but a result code, so GetCycle is the one
  // method here that needs a decoder.
  virtual HRESULT STDMETHODCALLTYPE Start(RobInParams* pRip, RobRegainMode RegainMode, RobExecutionMode ExecutionMode,
                                          ULONG Cycle, RobStartPreCheck PreCheck) = 0;
  virtual HRESULT STDMETHODCALLTYPE Stop(RobInParams* pRip, RobStopMode StopMode) = 0;
  virtual HRESULT STDMETHODCALLTYPE ResetPCP(RobInParams* pRip) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCycle(RobInParams* pRip, ULONG* pCycle) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnpackCycle(VARIANT* pData, ULONG* pCycle) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetCycle(RobInParams* pRip, ULONG Cycle) = 0;
};

// Adds slot 9 after the six methods of IRobExecution. Start stays callable through the same
// pointer, without the breakpoint choice.
struct IRobExecution2 : public IRobExecution {
  virtual HRESULT STDMETHODCALLTYPE Start2(RobInParams* pRip, RobRegainMode RegainMode,
                                           RobExecutionMode ExecutionMode, ULONG Cycle, RobStartPreCheck PreCheck,
                                           RobStopAtBreakpoint StopAtBreakpoint) = 0;
};

// Adds slots 10 and 11. Both starting and stopping gain the AllTasksByTSP choice, so Stop gets a
// new form here although IRobExecution2 left it alone.
struct IRobExecution3 : public IRobExecution2 {
  virtual HRESULT STDMETHODCALLTYPE Start3(RobInParams* pRip, RobRegainMode RegainMode,
                                           RobExecutionMode ExecutionMode, ULONG Cycle, RobStartPreCheck PreCheck,
                                           RobStopAtBreakpoint StopAtBreakpoint, RobUseTSPState AllTasksByTSP) = 0;
  virtual HRESULT STDMETHODCALLTYPE Stop3(RobInParams* pRip, RobStopMode StopMode, RobUseTSPState AllTasksByTSP) = 0;
};

struct IRobHoldToRun : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE HoldToRunCommand(RobInParams* pRip, RobHoldToRunCommand command) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetHoldToRunState(RobInParams* pRip, RobHoldToRunState* pState) = 0;
  // Decodes the reply to GetHoldToRunState. It is not interchangeable with UnpackHoldToRunEvent,
  // which reads the data of a subscription's event and fills a different type.
  virtual HRESULT STDMETHODCALLTYPE UnpackHoldToRunState(VARIANT* pData, RobHoldToRunState* pState) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnpackHoldToRunEvent(VARIANT* pData, RobHoldToRunEvent* pEvent) = 0;
};

// Controller event subscriptions; the events go to the sink named in pRep.
struct IRobSubscribe : public IUnknown {
  // The stored cookie identifies the subscription and is what Unsubscribe takes as dw, so the
  // client must keep it for as long as the subscription lives.
  virtual HRESULT STDMETHODCALLTYPE Subscribe(RobInParams* prin, RobEventParams* pRep, ULONG* cookie) = 0;
  virtual HRESULT STDMETHODCALLTYPE Unsubscribe(RobInParams* prin, ULONG dw) = 0;
};

struct IRobModifyAllPositions : public IUnknown {
  // Each record of the enumerator holds two strings, taskName and moduleName, which the client
  // frees for the records it received.
  virtual HRESULT STDMETHODCALLTYPE GetAllModPossible(RobInParams* pRip, RobRetrievalParams* pRetPar,
                                                      IEnumRobModulePos** ppEnumModulePos) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnpackAllModPossible(VARIANT* var, RobRetrievalParams* pRetPar,
                                                         IEnumRobModulePos** ppEnumModulePos) = 0;
  // Besides the HRESULT this returns a task name, so an asynchronous caller needs
  // UnpackModifyAllPositions to get it from the reply. The string belongs to the client in both
  // cases.
  virtual HRESULT STDMETHODCALLTYPE ModifyAllPositions(RobInParams* pRip, RobModPosLimitCheck limitCheck,
                                                       RobModPosMecUnitCheck modPosMecUnitCheck,
                                                       BSTR* errorTaskName) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnpackModifyAllPositions(VARIANT* var, BSTR* errorTaskName) = 0;
};

// One symbol by URL: its properties, a routine's parameters, a record's components.
struct IRobKelvoSymbolInfo : public IUnknown {
  // The client provides the outer record and receives a property block in its pProps field. To
  // release it, first free the strings that Type selects, for example filnam for a module or
  // typurl and dattyp for a variable, then the block with CoTaskMemFree; the other order would
  // lose the string pointers.
  virtual HRESULT STDMETHODCALLTYPE GetSymbolProperties(RobInParams* pRip, BSTR symbolURL,
                                                        RobSymbolPropertiesEx* pProps, ULONG* pCC) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnpackSymbolProperties(VARIANT* var, RobSymbolPropertiesEx* pProps,
                                                           ULONG* pCC) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRoutineParameters(RobInParams* pRip, BSTR symbolURL,
                                                         RobRetrievalParams* pRetPar, IEnumRobSymbol** ppEnumSymbols,
                                                         ULONG* pCC) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnpackRoutineParameters(VARIANT* var, RobRetrievalParams* pRetPar,
                                                            IEnumRobSymbol** ppEnumSymbols, ULONG* pCC) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRecordComponents(RobInParams* pRip, BSTR symbolURL,
                                                        RobRetrievalParams* pRetPar, IEnumRobSymbol** ppEnumSymbols,
                                                        ULONG* pCC) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnpackRecordComponents(VARIANT* var, RobRetrievalParams* pRetPar,
                                                           IEnumRobSymbol** ppEnumSymbols, ULONG* pCC) = 0;
};

// Differs from the base in the Variable member, which gains taskvar at offset 48 on 32-bit
// Windows. Both unions are 52 bytes there, since RobPersistent already needs that much, so the
// block size does not tell which form a block has.
struct IRobKelvoSymbolInfo2 : public IRobKelvoSymbolInfo {
  virtual HRESULT STDMETHODCALLTYPE GetSymbolProperties2(RobInParams* pRip, BSTR symbolURL,
                                                         RobSymbolPropertiesEx2* pProps, ULONG* pCC) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnpackSymbolProperties2(VARIANT* var, RobSymbolPropertiesEx2* pProps,
                                                            ULONG* pCC) = 0;
};

// Symbol searches; pRetPar pages the list, pCC is always set to 4294967295.
struct IRobKelvoSymbolSearch : public IUnknown {
  // SearchProps travels by value, so its size is part of the calling convention. On 32-bit Windows
  // this and pRip take 8 bytes and SearchProps 36, which puts dataType at byte 44 of the
  // arguments; a new field in the record would shift everything after it.
  virtual HRESULT STDMETHODCALLTYPE SearchSymbols(RobInParams* pRip, RobSymbolSearchProperties SearchProps,
                                                  BSTR dataType, ULONG types, BSTR regExp,
                                                  RobRetrievalParams* pRetPar, IEnumRobSymbol** ppEnumSymbols,
                                                  ULONG* pCC) = 0;
  // This and the next four searches take fewer criteria than SearchSymbols or, for the
  // classification key, a different one, and return the same enumerator type.
  virtual HRESULT STDMETHODCALLTYPE SearchSymbolsBySymbolTypes(RobInParams* pRip,
                                                               RobSymbolSearchProperties SearchProps, ULONG types,
                                                               RobRetrievalParams* pRetPar,
                                                               IEnumRobSymbol** ppEnumSymbols, ULONG* pCC) = 0;
  virtual HRESULT STDMETHODCALLTYPE SearchSymbolsByRegularExpression(RobInParams* pRip,
                                                                     RobSymbolSearchProperties SearchProps,
                                                                     BSTR regExp, RobRetrievalParams* pRetPar,
                                                                     IEnumRobSymbol** ppEnumSymbols, ULONG* pCC) = 0;
  virtual HRESULT STDMETHODCALLTYPE SearchSymbolsByDataType(RobInParams* pRip, RobSymbolSearchProperties SearchProps,
                                                            BSTR dataType, RobRetrievalParams* pRetPar,
                                                            IEnumRobSymbol** ppEnumSymbols, ULONG* pCC) = 0;
  virtual HRESULT STDMETHODCALLTYPE SearchSymbolsByDataTypeAndRegExp(RobInParams* pRip,
                                                                     RobSymbolSearchProperties SearchProps,
                                                                     BSTR dataType, BSTR regExp,
                                                                     RobRetrievalParams* pRetPar,
                                                                     IEnumRobSymbol** ppEnumSymbols, ULONG* pCC) = 0;
  virtual HRESULT STDMETHODCALLTYPE SearchSymbolsByClassificationKey(RobInParams* pRip,
                                                                     RobSymbolSearchProperties SearchProps, LONG key,
                                                                     RobRetrievalParams* pRetPar,
                                                                     IEnumRobSymbol** ppEnumSymbols, ULONG* pCC) = 0;
  // Shared by the searches, whose replies all become an enumerator of RobSymbol records. Each
  // record owns its URL, its name and its property block.
  virtual HRESULT STDMETHODCALLTYPE UnpackSearchSymbols(VARIANT* var, RobRetrievalParams* pRetPar,
                                                        IEnumRobSymbol** ppEnumSymbols, ULONG* pCC) = 0;
};

// Adds slot 10 with blockTypes as a further criterion. It declares no decoder of its own; the
// inherited UnpackSearchSymbols has the same outputs.
struct IRobKelvoSymbolSearch2 : public IRobKelvoSymbolSearch {
  virtual HRESULT STDMETHODCALLTYPE SearchSymbols2(RobInParams* pRip, RobSymbolSearchProperties SearchProps,
                                                   BSTR dataType, ULONG symbolTypes, BSTR regExp, ULONG blockTypes,
                                                   RobRetrievalParams* pRetPar, IEnumRobSymbol** ppEnumSymbols,
                                                   ULONG* pCC) = 0;
};

// The object's last-error text.
struct IRobHelperBase : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetLastErrorInfo(BSTR* pErrorText) = 0;
  // Takes the text as a VARIANT, the form in which a reply record carries the controller's text.
  virtual HRESULT STDMETHODCALLTYPE SetLastErrorInfo(VARIANT* pData) = 0;
};

// Declared as the classes' source interface; the objects offer no way to connect
// to it (results and events reach clients through their sinks).
struct _IRobObjectEvents : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE OnChange(RobEventData* data) = 0;
};

// Identities of the component's interfaces, classes and type library; fixed once
// published, and the same in the type library.
ROB_DECLARE_IID(IRobKelvo, "71e58c01-55e6-466b-b2f5-58d7a7f0e2a5");
// A derived interface has its own identity. A client must ask QueryInterface for the one whose
// methods it will call, because a pointer obtained as IRobKelvo does not promise the later slots.
ROB_DECLARE_IID(IRobKelvo2, "12fd4319-831a-4e02-b435-76c4635bb604");
ROB_DECLARE_IID(IRobKelvo3, "20c018ea-76b1-4e8f-9edc-e4dd81b56477");
ROB_DECLARE_IID(IRobExecution, "efea32ae-dcf5-48d7-b4b6-c8fd9f2f467e");
ROB_DECLARE_IID(IRobExecution2, "35fe4206-9df7-4a80-a9e3-6154ad6aed08");
ROB_DECLARE_IID(IRobExecution3, "249c6632-c347-4279-8dae-bb3bb5271a61");
ROB_DECLARE_IID(IRobHoldToRun, "5b2e44e6-9359-445c-ba50-ab36f0e5c516");
ROB_DECLARE_IID(IRobSubscribe, "93195995-b858-4378-bd44-e88d71184f62");
ROB_DECLARE_IID(IRobModifyAllPositions, "200d240c-1613-4884-a6c9-aad954c066e8");
ROB_DECLARE_IID(IRobKelvoSymbolInfo, "45d82389-d42a-480e-883f-55a9888f9ca9");
ROB_DECLARE_IID(IRobKelvoSymbolInfo2, "5c346a43-4968-4e4c-9c8e-0da1d3e6651a");
ROB_DECLARE_IID(IRobKelvoSymbolSearch, "cd7d14b5-b9c9-44b0-bcc3-007b72f9de1b");
ROB_DECLARE_IID(IRobKelvoSymbolSearch2, "f165dac8-19d6-4387-9fb8-d26fbe2cb8a7");
ROB_DECLARE_IID(IRobHelperBase, "00aa502e-4d77-4cbf-9ab3-3c5b1bd543a7");
ROB_DECLARE_IID(_IRobObjectEvents, "dbd12699-5110-4e6a-8f4e-3ba3bb77262c");

// These are compile-time constants, usable from static initialisers without any order concern, and
// inline gives the whole program one object for each.
inline constexpr CLSID CLSID_RobKelvo = rob::MakeGuid("8f4ec04f-50fa-4ac4-b078-d432d6eba339");
inline constexpr CLSID CLSID_RobKelvo2 = rob::MakeGuid("dc735c6f-2d46-45fe-af6e-8477e792e223");
inline constexpr CLSID CLSID_RobKelvo3 = rob::MakeGuid("c2d0f3ee-ee71-49e1-9efd-30d372f978f9");
inline constexpr CLSID CLSID_RobKelvo4 = rob::MakeGuid("27424032-b973-4eff-938a-e194f93e2976");
inline constexpr CLSID CLSID_RobKelvo5 = rob::MakeGuid("3b003f24-f9c4-480f-bf4e-d9fbe6f40d8a");
inline constexpr CLSID CLSID_RobKelvo6 = rob::MakeGuid("5305fa58-9c46-4c85-828f-286fd849a2a6");
// Names the type library, not a class, so it serves for loading or registering the library and
// cannot be used to create an object.
inline constexpr GUID LIBID_ROBKELVOLib = rob::MakeGuid("ad054997-1d06-416b-988b-f8d92456400e");
