#pragma once
// ConfigurationCallback: how an editor tells the plug-in object, which implements it, that it
// changed the configuration; the plug-in object re-checks its scripts and answers whether it
// took the change.

class ConfigurationCallback {
 public:
  virtual bool configurationChanged() = 0;

 protected:
  ~ConfigurationCallback() = default;
};
