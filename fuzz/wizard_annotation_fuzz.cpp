// Arbitrary task texts read back into a fixed wizard of every element kind, as the task list
// does when it reopens a task (WizardTemplate::readAnnotation), then written into the document:
// besides crashes and leaks it checks that the document keeps within its limits and that the
// task's new annotation stays one inert comment line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzInputFile.h"
#include "support/wizard_harness.h"

namespace {

// The fixed wizard is put on disk once, because the session loads it by file name. Each input then
// gets its own fake UI and a session on a document that already holds one task; the input is read
// as that task's annotation, written out again and checked, and finally committed into the
// document. The UI is declared before the session that points to it, so it is destroyed after it.
constexpr char kWizardFile[] = "annotation_wizard.xml";
// The script tests optional answers before using them. Without an area the state expression starts
// with 'true', so that a following ' and ' term still has a left operand.
constexpr char kWizard[] =
    "<wizard xmlversion=\"0\" wizardtype=\"7\">"
    "<page id=\"p1\"><element type=\"eidcreator\" id=\"id\" isexternal=\"1\" eidtype=\"1\"></element>"
    "<element type=\"eidcreator\" id=\"e\" eidtype=\"0\"></element><element type=\"selectarea\" id=\"area\"></element>"
    "<element type=\"selectlines\" id=\"l\"></element><element type=\"selecttrajectory\" id=\"r\"></element>"
    "<element type=\"objectconstraints\" id=\"oc\"></element><element type=\"classification\" id=\"cl\"></element>"
    "<element type=\"selectclass\" id=\"sc\"></element><element type=\"selectcolor\" id=\"col\"></element>"
    "<element type=\"pickobject\" id=\"pick\" target=\"p1.oc\" target2=\"p1.col\"></element></page>"
    "<page id=\"p2\"><element type=\"loiteringcondition\" id=\"lo\"></element><element type=\"objectnumber\" id=\"on\"></element>"
    "<element type=\"lineconnection\" id=\"lc\"></element><element type=\"temporalcondition\" id=\"tc\"></element>"
    "<element type=\"videoerror\" id=\"ve\"></element><element type=\"headdetection\" id=\"hd\"></element>"
    "<element type=\"idletype\" id=\"it\"></element><element type=\"removedtype\" id=\"rt\"></element>"
    "<element type=\"selectcrowdarea\" id=\"ca\"></element><element type=\"crowddensity\" id=\"cd\"></element>"
    "<element type=\"countersettings\" id=\"cs\"></element><element type=\"countertrigger\" id=\"ct\"></element>"
    "<element type=\"counterdescription\" id=\"cdn\"></element><element type=\"counterposition\" id=\"cp\"></element>"
    "<element type=\"copy\" id=\"copy\" from=\"p1.area\" to=\"p2.ca\"></element></page>"
    "<script>'external ObjectState #' p1.id ' := ' (p1.area ? ('InsideField #' p1.area) : 'true') (p1.oc ? (' and ' p1.oc) : '')"
    " (p1.cl ? (' and ' p1.cl) : '') ';\\n' (p1.col ? p1.col : '') (p2.lo ? p2.lo : '') ' ' p2.on ' ' p2.ve ' ' p2.hd ' '"
    " p2.it p2.rt p2.cp[p1.e] ' ' p2.cs['m'] p2.cdn['t1'] p2.ct['n'] p1.l['s1'] p1.r p2.cd['g2']</script></wizard>";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  // The static makes later inputs reuse the file, or return at once if the write failed. sizeof
  // counts the terminating NUL, which must not end up in the XML, hence the - 1.
  static const bool written =
      writeFuzzInputFile(kWizardFile, reinterpret_cast<const std::uint8_t*>(kWizard), sizeof kWizard - 1);
  if (!written) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  wizardtest::FakeUi ui;
  // T:7 matches the wizardtype of the file, and I:1 matches the last session argument, which
  // selects this existing task instead of a new one.
  ui.live.setScript("//@Task T:7 V:0 I:1 \"Edited\" {\n//@}\n", 0);
  WizardSession session(cstring(kWizardFile), &ui, cwstring(u"Edited"), 1);
  if (session.getTemplate() == nullptr) __builtin_trap();
  session.getTemplate()->readAnnotation(cstring(text.c_str()));
  const cstring annotation = session.getTemplate()->writeAnnotation(cstring());
  const std::string line = annotation.c_str();
  // The first line break must be the last character, or the rest of the input would stand in the
  // script as rule text. On an empty string find and size() - 1 would agree, but the prefix
  // comparison has already trapped.
  if (line.compare(0, 3, "//[") != 0 || line.find('\n') != line.size() - 1) __builtin_trap();
  session.commitTask();
  // The commit has to replace the task in place, so the count stays 1. An input may be up to 64
  // KB, far more than the 16382 characters allowed here, so oversized answers are tested too.
  if (ui.live.taskCount() != 1 || ui.live.scriptLength() > 16382) __builtin_trap();
  platform::resetModalFakes();
  return 0;
}
