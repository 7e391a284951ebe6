// Which parts of a condensed recording the unzipper expands, and which of its pools exist: one
// switch per part, each taken from one analysis-kind flag of the search.
#pragma once

#include "common/evtmgr/ZamTypes.h"

struct C_VCDUnzipGates {
  bool hsv = false;             // colour: HSV colour-histogram properties
  bool polarMaps = false;       // flow: compressed polar block-tracking maps
  bool objects = false;         // objects: trajectories, property histories, merges, splits
  bool motionMaps = false;      // motion: compressed motion maps
  bool crowd = false;           // crowd density: compressed crowd records
  bool headRecords = false;     // flag 6: head-property records (FaceProp tags)
  bool faces = false;           // faces: face trajectories
  bool objectClass = false;     // object classes: class properties
  bool metricSize = false;      // object size: metric size properties
  bool metricMotion = false;    // velocity: metric motion properties
  bool headAttributes = false;  // loitering: head-property attributes of objects

  // Whether any kind of object property is expanded.
  bool anyProperty() const { return hsv || objectClass || metricSize || metricMotion || headAttributes; }

  // All off for null types.
  static C_VCDUnzipGates from(const I_ZamTypes* types) {
    C_VCDUnzipGates g;
    if (types == nullptr) return g;
    g.hsv = types->colour() != 0;
    g.polarMaps = types->flow() != 0;
    g.objects = types->objects() != 0;
    g.motionMaps = types->motion() != 0;
    g.crowd = types->crowdDensity() != 0;
    g.headRecords = types->flag6() != 0;
    g.faces = types->faces() != 0;
    g.objectClass = types->objectClasses() != 0;
    g.metricSize = types->objectSize() != 0;
    g.metricMotion = types->velocity() != 0;
    g.headAttributes = types->loitering() != 0;
    return g;
  }
};
