/*
 * Maps tag ids to the short names used in the dump, with one switch that returns string literals,
 * so a result stays valid for the whole run and is never freed.
 */
#include "common/vcd/stream/VCDTags.h"

// The whole 32-bit value is compared, so a number beyond the 14-bit id field gets null instead of
// the name of its lower bits. Callers must test for null; putTagName() prints the number in that
// case.
const char* getVCDTagName(std::uint32_t tagId) {
  switch (tagId) {
    case VCD_LayerInfoTag: return "LayerInfo";
    case VCD_FrameInfoTag: return "FrameInfo";
    case VCD_AlarmFlagsTag: return "AlarmFlags";
    case VCD_MotionMapTag: return "MotionMap";
    case VCD_ObjectPropTag: return "ObjectProp";
    case VCD_EventStateTag: return "EventState";
    case VCD_TrajectoryTag: return "Trajectory";
    case VCD_SyncInfoTag: return "SyncInfo";
    case VCD_TransparentDataTag: return "TransparentData";
    case VCD_IgnoreTag: return "Ignore";
    case VCD_AlarmChangesTag: return "AlarmChanges";
    case VCD_MergeListTag: return "MergeList";
    case VCD_SplitListTag: return "SplitList";
    case VCD_ScreenshotTag: return "Screenshot";
    case VCD_PropertyHistoryTag: return "PropertyHistory";
    case VCD_ObjectExtensionTag: return "ObjectExtension";
    case VCD_SystemEventTag: return "SystemEvent";
    case VCD_StdEvent1Tag: return "StdEvent1";
    case VCD_StdEvent2Tag: return "StdEvent2";
    case VCD_ObjectStateTag: return "ObjectState";
    // Printed without the ZAM of its constant, as is ConfigName below, whereas ZAMConfig keeps it.
    // Searches in a log must use the printed form.
    case VCD_ZAMConfigInfoTag: return "ConfigInfo";
    case VCD_BlockTrackingMapTag: return "BlockTrackingMap";
    case VCD_AlarmEventTag: return "AlarmEvent";
    case VCD_ZAMConfigNameTag: return "ConfigName";
    case VCD_BlockTrackingMapPolarTag: return "BlockTrackingMapPolar";
    // At 31 characters this is wider than the dumper's 25-character name column, so the tag line
    // gets no padding after it.
    case VCD_CompressedBlockTrackingMapPolarTag: return "CompressedBlockTrackingMapPolar";
    case VCD_FacePropTag: return "FaceProp";
    case VCD_CompressedMotionMapTag: return "CompressedMotionMap";
    case VCD_CrowdDensityTag: return "CrowdDensity";
    case VCD_CompressedCrowdDensityTag: return "CompressedCrowdDensity";
    case VCD_DomeInfoTag: return "DomeInfo";
    case VCD_ConfigHashTag: return "ConfigHash";
    case VCD_TextDisplayTag: return "TextDisplay";
    case VCD_FaceObjectPropertiesTag: return "FaceObjectProperties";
    case VCD_DeletedObjectListTag: return "DeletedObjectList";
    case VCD_DeletedFaceListTag: return "DeletedFaceList";
    case VCD_FaceTrajectoryTag: return "FaceTrajectory";
    case VCD_Trajectory2Tag: return "Trajectory2";
    case VCD_AlarmEventExtTag: return "AlarmEventExt";
    case VCD_XmlDataTag: return "XmlData";
    case VCD_FlameDetectionInfoTag: return "FlameDetectionInfo";
    case VCD_SmokeDetectionInfoTag: return "SmokeDetectionInfo";
    case VCD_FlameDetectionInfo2Tag: return "FlameDetectionInfo2";
    case VCD_SmokeDetectionInfo2Tag: return "SmokeDetectionInfo2";
    case VCD_OperatorConfigTag: return "OperatorConfig";
    case VCD_ZAMConfigTag: return "ZAMConfig";
    case VCD_GOCStreamIdTag: return "GOCStreamId";
    case VCD_AssignmentTableTag: return "AssignmentTable";
    case VCD_ConcurrentAssignmentTableTag: return "ConcurrentAssignmentTable";
    // The ids are plain constants, not an enum, so the compiler does not point out a new id that
    // lacks a case; it simply ends here. Id 19, the compressed property history, does so too.
    default: return nullptr;
  }
}
