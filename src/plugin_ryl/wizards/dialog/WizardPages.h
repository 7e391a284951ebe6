#pragma once
// The element pages of the wizard's questions, registered by element kind in the factory that
// the plug-in UI keeps. A kind that has no page here yet keeps the factory's plain page.

class WizardPageFactory;

// Registers the maker of every question's page.
void registerWizardPages(WizardPageFactory& factory);
