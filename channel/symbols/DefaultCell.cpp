// The built-in cell: the program of the default tasks, in the format of a cell
// file, and the types and routines every controller has of its own.
#include "channel/symbols/CellFile.h"

namespace rob::vc {

// ReadCell parses this text for every model, before the cell itself, so an error here would make
// every read fail. Each name takes a URL directly below KELVO, which a cell's top level and its
// task names can then no longer use. Records and aliases carry no size, because SizeOf derives it:
// pos is 3 x 4 = 12, orient 4 x 4 = 16, and pose 28 with rot at offset 12; errcode and eventno
// take the 4 of num. A type without "value" counts as "value". The extern declarations in the
// header make these constants visible to CellFile.cpp.
const std::string_view kControllerSymbols = R"json({
  "types": [
    {"kind": "atomic", "name": "num", "size": 4, "builtinType": 2, "key": 1},
    {"kind": "atomic", "name": "bool", "size": 4, "builtinType": 3, "key": 1},
    {"kind": "atomic", "name": "string", "size": 84, "builtinType": 4, "key": 1, "value": "semivalue"},
    {"kind": "record", "name": "pos", "builtinType": 6, "key": 2,
     "components": [{"name": "x", "type": "num"}, {"name": "y", "type": "num"}, {"name": "z", "type": "num"}]},
    {"kind": "record", "name": "orient", "builtinType": 7, "key": 2,
     "components": [{"name": "q1", "type": "num"}, {"name": "q2", "type": "num"},
                    {"name": "q3", "type": "num"}, {"name": "q4", "type": "num"}]},
    {"kind": "record", "name": "pose", "builtinType": 8, "key": 2,
     "components": [{"name": "trans", "type": "pos"}, {"name": "rot", "type": "orient"}]},
    {"kind": "alias", "name": "errcode", "type": "num", "builtinType": 9, "key": 1},
    {"kind": "alias", "name": "eventno", "type": "num", "builtinType": 10, "key": 1}
  ],
  "routines": [
    {"kind": "function", "name": "Abs", "type": "num", "key": 4,
     "parameters": [{"name": "Value", "type": "num"}]},
    {"kind": "procedure", "name": "Delay", "key": 5,
     "parameters": [{"name": "Time", "type": "num"}, {"name": "Settled", "type": "bool", "optional": true}]}
  ]
})json";

// DefaultProgram reads this once, under the same rules as a cell file. toolframe stands at the top
// level, so modules of every task can use it; its size is 32, held at offset 0 and frame at 4.
// partdata and speed belong to MainModule of T_ROB1, so only that task finds them. Both robot
// tasks have a MainModule with reg1, which is no clash: the URLs are KELVO/T_ROB1/MainModule/reg1
// and KELVO/T_ROB2/MainModule/reg1. Left-out fields take the reader's defaults, such as a
// changeCount of 0 for T_PLC. The parameters fast and slow of MoveTo share alternative number 1.
const std::string_view kDefaultCell = R"json({
  "types": [
    {"kind": "record", "name": "toolframe", "key": 2,
     "components": [{"name": "held", "type": "bool"}, {"name": "frame", "type": "pose"}]}
  ],
  "routines": [
    {"kind": "procedure", "name": "TPWrite", "key": 5, "parameters": [{"name": "String", "type": "string"}]}
  ],
  "tasks": [
    {"name": "T_ROB1", "changeCount": 4, "modules": [
      {"name": "MainModule", "file": "HOME:/MainModule.mod", "changeCount": 3,
       "types": [
         {"kind": "record", "name": "partdata", "key": 6,
          "components": [{"name": "count", "type": "num"}, {"name": "label", "type": "string"},
                         {"name": "home", "type": "pos"}]},
         {"kind": "alias", "name": "speed", "type": "num", "key": 6}
       ],
       "data": [
         {"kind": "constant", "name": "kMaxParts", "type": "num"},
         {"kind": "constant", "name": "kOffsets", "type": "pos", "dims": [3]},
         {"kind": "variable", "name": "reg1", "type": "num"},
         {"kind": "variable", "name": "counter", "type": "num", "task": true},
         {"kind": "variable", "name": "scratch", "type": "bool", "local": true, "used": false},
         {"kind": "variable", "name": "vFast", "type": "speed"},
         {"kind": "persistent", "name": "pHome", "type": "pos"},
         {"kind": "persistent", "name": "pParts", "type": "partdata", "dims": [2, 3], "task": true},
         {"kind": "persistent", "name": "pGripper", "type": "toolframe", "readonly": true}
       ],
       "routines": [
         {"kind": "procedure", "name": "main", "key": 5,
          "data": [{"kind": "variable", "name": "n", "type": "num"}],
          "labels": ["retry"], "loops": ["i"]},
         {"kind": "function", "name": "Area", "type": "num", "key": 3,
          "parameters": [{"name": "width", "type": "num"}, {"name": "height", "type": "num", "optional": true}]},
         {"kind": "procedure", "name": "MoveTo", "key": 5,
          "parameters": [{"name": "target", "type": "pos"},
                         {"name": "fast", "type": "bool", "optional": true, "alternative": 1},
                         {"name": "slow", "type": "bool", "optional": true, "alternative": 1},
                         {"name": "moved", "type": "num", "mode": "inout"},
                         {"name": "tool", "type": "toolframe", "mode": "pers"}]},
         {"kind": "trap", "name": "OnStop", "key": 7}
       ]},
      {"name": "Utility", "file": "HOME:/Utility.mod", "changeCount": 1,
       "routines": [
         {"kind": "function", "name": "Clamp", "type": "num", "key": 3,
          "parameters": [{"name": "value", "type": "num"}, {"name": "low", "type": "num"},
                         {"name": "high", "type": "num"}]},
         {"kind": "procedure", "name": "Log", "key": 5, "local": true,
          "parameters": [{"name": "text", "type": "string"}]}
       ]},
      {"name": "BASE", "file": "SYSTEM:/BASE.sys", "system": true, "noStepIn": true, "viewOnly": true,
       "data": [{"kind": "persistent", "name": "toolDefault", "type": "toolframe"}]}
    ]},
    {"name": "T_ROB2", "changeCount": 1, "modules": [
      {"name": "MainModule", "file": "HOME:/T_ROB2/MainModule.mod", "changeCount": 1,
       "data": [{"kind": "variable", "name": "reg1", "type": "num"}],
       "routines": [{"kind": "procedure", "name": "main", "key": 5}]}
    ]},
    {"name": "T_PLC", "modules": [
      {"name": "PlcIO", "file": "HOME:/PlcIO.mod",
       "data": [{"kind": "variable", "name": "diStart", "type": "bool"}],
       "routines": [{"kind": "procedure", "name": "main", "key": 5}, {"kind": "trap", "name": "OnSignal", "key": 7}]}
    ]},
    {"name": "T_SAFETY", "modules": [
      {"name": "SafetyMain", "file": "HOME:/SafetyMain.mod", "routines": [{"kind": "procedure", "name": "main"}]}
    ]},
    {"name": "T_VISION", "modules": [
      {"name": "VisionMain", "file": "HOME:/VisionMain.mod", "routines": [{"kind": "procedure", "name": "main"}]}
    ]},
    {"name": "T_CONVEYOR", "modules": [
      {"name": "ConveyorMain", "file": "HOME:/ConveyorMain.mod", "routines": [{"kind": "procedure", "name": "main"}]}
    ]},
    {"name": "T_GRIPPER", "modules": [
      {"name": "GripperMain", "file": "HOME:/GripperMain.mod", "routines": [{"kind": "procedure", "name": "main"}]}
    ]},
    {"name": "T_LOGGER", "modules": [
      {"name": "LoggerMain", "file": "HOME:/LoggerMain.mod", "routines": [{"kind": "procedure", "name": "main"}]}
    ]}
  ]
})json";

}  // namespace rob::vc
