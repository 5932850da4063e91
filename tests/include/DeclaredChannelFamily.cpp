// The channel family of RobChannel.h with its own operations in slot order, and
// the records and enumerations of RobTypes.h that a channel or a client's sink sees.
#include "DeclaredTypes.h"
#include "robkelvo/RobChannel.h"

namespace rob::api_test {

TypeMap DeclaredChannelTypes() {
  // The records and enumerations that the component's library carries too are
  // taken from its declared model, so that both libraries are held to one model.
  const TypeMap component = DeclaredTypes();
  TypeMap types;
  for (const char* shared : {"RobCallType", "RobContainData", "RobInParams", "RobEventData", "RobEventParams", "_FILETIME"})
    types[shared] = component.at(shared);
  types["RobOutParams"] =
      RecordOf(Kind::Record, sizeof(RobOutParams),
               {ROB_FIELD(RobOutParams, hr), ROB_FIELD(RobOutParams, data), ROB_FIELD(RobOutParams, userDef),
                ROB_FIELD(RobOutParams, reserved)});

  types["IRobResultSink"] = InterfaceOf<IRobResultSink>("IUnknown", {ROB_OP(IRobResultSink, OnResult)});
  types["IRobEventSink"] = InterfaceOf<IRobEventSink>("IUnknown", {ROB_OP(IRobEventSink, OnEvent)});
  types["IRobChannelErrorInfo"] =
      InterfaceOf<IRobChannelErrorInfo>("IUnknown", {ROB_OP(IRobChannelErrorInfo, GetLastErrorText)});
  types["IRobControllerChannel"] = InterfaceOf<IRobControllerChannel>(
      "IUnknown", {ROB_OP(IRobControllerChannel, Request), ROB_OP(IRobControllerChannel, Cancel),
                   ROB_OP(IRobControllerChannel, Unsubscribe), ROB_OP(IRobControllerChannel, GetControllerName),
                   ROB_OP(IRobControllerChannel, Ping), ROB_OP(IRobControllerChannel, Disconnect),
                   ROB_OP(IRobControllerChannel, Subscribe)});
  types["IRobChannelFactory"] = InterfaceOf<IRobChannelFactory>("IUnknown", {ROB_OP(IRobChannelFactory, Connect)});
  return types;
}

}  // namespace rob::api_test
