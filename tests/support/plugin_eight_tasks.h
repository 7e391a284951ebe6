#pragma once
// A task script of eight tasks over the sample scene (320 x 240), for measuring the whole
// plug-in on the sample: every kind of task the sample's objects trigger at once.

namespace pluginhost {

// Eight tasks over the sample scene (320 x 240): two fields with an object state each, entry and
// exit events, three lines, and a simple state counting the objects in a field.
inline constexpr const char* kEightTasks =
    "Resolution := { Min(0,0) Max(320,240) };\n"
    "Field #1 := { Point(176.5,20) Point(304,20) Point(304,236) Point(176.5,236) };\n"
    "Field #2 := { Point(10,100) Point(150,100) Point(150,230) Point(10,230) };\n"
    "Field #3 := { Point(60,30) Point(260,30) Point(260,120) Point(60,120) };\n"
    "Line #1 := { Point(143,0) Point(143,240) };\n"
    "Line #2 := { Point(0,130) Point(320,130) Direction(1) };\n"
    "Line #3 := { Point(40,0) Point(300,240) };\n"
    "//@Task T:1 V:0 I:1 \"Right field\" {\n//[1.a=1;1.1=4;3.a=i:1;]\n"
    "external ObjectState #1 := InsideField #1;\nexternal Event #1 := OnSet ObjectState #1;\n//@}\n"
    "//@Task T:2 V:0 I:2 \"Middle line\" {\n//[1.a=s1:1;1.b=2;1.c=32;1.d=31;4.a=i:1;]\n"
    "external Event #2 := {CrossedLine #1};\n//@}\n"
    "//@Task T:1 V:0 I:3 \"Lower left field\" {\n//[1.a=2;1.3=4;3.a=i:1;]\n"
    "external ObjectState #3 := InsideField #2;\nexternal Event #3 := OnSet ObjectState #3;\n//@}\n"
    "//@Task T:0 V:0 I:4 \"Entering the top\" {\nexternal Event #4 := EnteredField #3;\n//@}\n"
    "//@Task T:0 V:0 I:5 \"Leaving the top\" {\nexternal Event #5 := LeftField #3;\n//@}\n"
    "//@Task T:2 V:0 I:6 \"Horizon\" {\n//[1.a=s1:2;1.b=6;1.c=32;1.d=31;4.a=i:1;]\n"
    "external Event #6 := {CrossedLine #2};\n//@}\n"
    "//@Task T:2 V:0 I:7 \"Diagonal\" {\n//[1.a=s1:3;1.b=7;1.c=32;1.d=31;4.a=i:1;]\n"
    "external Event #7 := {CrossedLine #3};\n//@}\n"
    "//@Task T:0 V:0 I:8 \"Crowded top\" {\nexternal SimpleState #8 := ObjectsInField #3 within (2, *);\n//@}\n";

}  // namespace pluginhost
