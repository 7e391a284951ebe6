#pragma once
// The pages of the questions that choose a task's geometry (lines, fields for the area, removed
// and idle objects, a route, a crowd field), the crowd density, the object constraints and the
// head detection, registered in a factory.

class WizardPageFactory;

void registerSelectionPages(WizardPageFactory& factory);
