#include "common/evl/RuleEditorKeywords.h"

// In the order of the scanner's rules: operators written as words, declarations and
// conditions, geometry and its options, events, attributes, classes, video errors, triggers and
// counter modes, relations and object points, and the selectors of "select".
const char kRuleEditorKeywords[] =
    "or and not Event Counter ObjectState SimpleState external InsideField IsLoitering SimilarToColor HasClass "
    "HadClass Mode Radius Time ObjectsInField ObjectsOnScreen true false Similarity Outlier before within where "
    "select Line Field CrowdDensityField FlowDetector MotionDetector BestFaceDetector CrowdDensityEstimator "
    "Loitering ColorHistogram HSV Route Point Min Max PTZ Resolution Distance DebounceTime SmoothingTime "
    "MinPercentage MaxGap ObjectSet SetRelation DetectedFlow DetectedMotion CounterFlow EstimatedCrowdDensity "
    "Activity MinConfidence MinScore Size Text TopLeft RGB TimeInterval CrossedLine EnteredField LeftField "
    "FollowedRoute Idled Placed Stopped Started Taken Removed BestFace Merged Split Appeared Disappeared Direction "
    "Velocity AspectRatio ObjectSize FaceWidth MaxFaceWidth ObjectResolution Certainty HasDirection HasVelocity "
    "HasAspectRatio HasObjectSize HasColor HasFace HadFace NoClass Person Head Car GroupOfPersons Bike Truck "
    "SmallObject Face GlobalChange SignalTooBright SignalTooDark SignalTooNoisy ImageTooBlurry SignalLoss "
    "RefImageCheckFailed FireDetected OnChange OnSet OnClear KeepMax Wraparound Intersection Covering BaryCenter "
    "BoundingBox FootPoint first second";
