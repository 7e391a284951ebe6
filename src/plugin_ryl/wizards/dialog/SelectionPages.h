#pragma once
// The pages of the questions that choose a task's geometry (lines, fields for the area, removed
// and idle objects, a route, a crowd field) and the crowd density, registered in a factory.

class WizardPageFactory;

void registerSelectionPages(WizardPageFactory& factory);
