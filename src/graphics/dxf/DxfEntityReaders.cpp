#include "graphics/dxf/DxfEntityReaders.h"

#include "graphics/dxf/DxfGroupReader.h"
#include "graphics/dxf/DxfTables.h"

namespace fendrel::dxf {

namespace {

// ForEachGroup for a reader that reports what it does not know: handle answers whether it
// knew the code, an unknown code writes the reader's error line.
template <typename F> void ReadGroups(std::string_view errorName, F &&handle) {
  ForEachGroup([&](std::int32_t code, std::string_view v) {
    if (!handle(code, v)) ReportDxfReadError(errorName, 0, code);
  });
}

// The groups every entity shares: line type (6), layer (8), thickness (39), colour (62), paper
// space (67) and extrusion (210, 220, 230); the handle (5), subclass markers (100) and owner
// links (330, 360) are passed over. False for any other code. Each reader calls it for the
// codes it does not handle itself, so an entity that treats one of these groups otherwise
// says so in its own switch.
bool ApplyCommonEntityGroup(TDxfEntityRecord &e, std::int32_t code, std::string_view v) {
  switch (code) {
  case 5:
  case 100:
  case 330:
  case 360:
    return true;
  case 6:
    e.lineType = LineTypeKindByName(v);
    return true;
  case 8:
    ApplyLayerName(e, v);
    return true;
  case 39:
    e.thickness = DxfDouble(v);
    return true;
  case 62:
    ApplyColourGroup(e.colour, v);
    return true;
  case 67: {
    std::int32_t p = 0;
    if (DxfTextToInteger(v, p)) e.paperSpace = p;
    return true;
  }
  case 210:
    e.extrusion.x = DxfDouble(v);
    return true;
  case 220:
    e.extrusion.y = DxfDouble(v);
    return true;
  case 230:
    e.extrusion.z = DxfDouble(v);
    return true;
  default:
    return false;
  }
}

// Codes 10..13, 20..23, 30..33 into the corners.
bool CornerGroup(TDxfEntityRecord &e, std::int32_t code, std::string_view v, int corners) {
  const int axis = code / 10 - 1, corner = code % 10;
  if (code < 10 || code > 33 || axis > 2 || corner >= corners) return false;
  double &c = axis == 0 ? e.p[corner].x : axis == 1 ? e.p[corner].y : e.p[corner].z;
  c = DxfDouble(v);
  return true;
}

// Group 38: the elevation becomes the z of the first corners.
bool ElevationGroup(TDxfEntityRecord &e, std::string_view v, int corners) {
  const double z = DxfDouble(v);
  for (int i = 0; i < corners; ++i)
    e.p[i].z = z;
  return true;
}

// A circle has no sweep codes: code 0 ends the entity, so no reader is handed it.
constexpr std::int32_t NoAngleCode = 0;

// ARC, CIRCLE and ELLIPSE: the centre (an ellipse also its major-axis end point), elevation,
// radius (an ellipse: its ratio) and the start and end of the sweep under the codes given.
void ReadCurveEntity(TDxfEntityRecord &e, std::string_view errorName, int corners, std::int32_t startCode,
                     std::int32_t endCode) {
  ReadGroups(errorName, [&](std::int32_t code, std::string_view v) {
    if (code == 38) return ElevationGroup(e, v, 1);
    if (code == 40) {
      e.radius = DxfDouble(v);
      return true;
    }
    if (code == startCode) {
      e.startAngle = DxfDouble(v);
      return true;
    }
    if (code == endCode) {
      e.endAngle = DxfDouble(v);
      return true;
    }
    return CornerGroup(e, code, v, corners) || ApplyCommonEntityGroup(e, code, v);
  });
}

} // namespace

void ApplyLayerName(TDxfEntityRecord &e, std::string_view layerName) {
  e.colour = LayerColourByName(layerName);
  e.lineType = LayerLineTypeByName(layerName);
  e.layer = LayerIndexByName(layerName);
  e.frozen = LayerFrozenByName(layerName);
}

void ApplyColourGroup(std::int32_t &colour, std::string_view value) { colour = DxfInteger(value); }

std::string_view TextValue(std::string_view value) {
  if (!value.empty() && value.back() == '\r') value.remove_suffix(1);
  return value;
}

void ReadPointEntity(TDxfEntityRecord &e) {
  ReadGroups("LINEA", [&](std::int32_t code, std::string_view v) {
    switch (code) {
    case 38:
      return ElevationGroup(e, v, 1);
    default:
      return CornerGroup(e, code, v, 1) || ApplyCommonEntityGroup(e, code, v) || code == 50;
    }
  });
}

void ReadLineEntity(TDxfEntityRecord &e) {
  ReadGroups("LINEA", [&](std::int32_t code, std::string_view v) {
    switch (code) {
    case 38:
      return ElevationGroup(e, v, 2);
    case 1002:
      SkipToClosingBrace();
      return true;
    default:
      return CornerGroup(e, code, v, 2) || ApplyCommonEntityGroup(e, code, v) || IsOneOf(code, {380, 1001});
    }
  });
}

void Read3DLineEntity(TDxfEntityRecord &e) {
  ReadGroups("3DLINE", [&](std::int32_t code, std::string_view v) {
    switch (code) {
    case 38: // passed over: a 3DLINE lies where its points say, without thickness
    case 39:
      return true;
    case 210: // reported: nor has it an extrusion
    case 220:
    case 230:
      return false;
    default:
      return CornerGroup(e, code, v, 2) || ApplyCommonEntityGroup(e, code, v);
    }
  });
}

void ReadArcEntity(TDxfEntityRecord &e) { ReadCurveEntity(e, "ARCO", 1, 50, 51); }

void ReadCircleEntity(TDxfEntityRecord &e) { ReadCurveEntity(e, "CERCHIO", 1, NoAngleCode, NoAngleCode); }

void ReadEllipseEntity(TDxfEntityRecord &e) { ReadCurveEntity(e, "ELLIPSE", 2, 41, 42); }

void ReadTextEntity(TDxfEntityRecord &e) {
  ReadGroups("TESTO", [&](std::int32_t code, std::string_view v) {
    switch (code) {
    case 1:
      e.name.assign(TextValue(v));
      return true;
    case 6: // a text keeps the line type of its layer
      return true;
    case 38:
      return ElevationGroup(e, v, 1);
    case 40:
      e.height = DxfDouble(v);
      return true;
    case 41:
      e.widthFactor = DxfDouble(v);
      return true;
    case 50:
      e.rotation = DxfDouble(v);
      return true;
    case 70:
      e.flags = DxfInteger(v);
      if (e.flags == 1) e.name.clear();
      return true;
    case 72:
      e.justification = DxfInteger(v);
      e.p[1] = e.p[0];
      return true;
    default:
      return CornerGroup(e, code, v, 2) || ApplyCommonEntityGroup(e, code, v) ||
             IsOneOf(code, {7, 51, 71, 73});
    }
  });
  // A text of 70 = 1 stays empty even when its group 1 comes later.
  if (e.flags == 1) e.name.clear();
}

void ReadTraceEntity(TDxfEntityRecord &e) {
  ReadGroups("TRACCIA", [&](std::int32_t code, std::string_view v) {
    switch (code) {
    case 38:
      return ElevationGroup(e, v, 4);
    default:
      return CornerGroup(e, code, v, 4) || ApplyCommonEntityGroup(e, code, v);
    }
  });
}

void Read3DFaceEntity(TDxfEntityRecord &e) {
  ReadGroups("FACCIA 3D", [&](std::int32_t code, std::string_view v) {
    switch (code) {
    case 38: // passed over: a 3-D face lies where its corners say, without thickness
    case 39:
      return true;
    case 70:
      e.flags = DxfInteger(v);
      return true;
    default:
      return CornerGroup(e, code, v, 4) || ApplyCommonEntityGroup(e, code, v);
    }
  });
}

void ReadAttributeEntity(TDxfAttDefRecord &a) {
  TDxfEntityRecord common; // layer, colour, thickness, extrusion and paper space
  ReadGroups("TESTO", [&](std::int32_t code, std::string_view v) {
    switch (code) {
    case 10:
      a.insertion.x = DxfDouble(v);
      return true;
    case 20:
      a.insertion.y = DxfDouble(v);
      return true;
    case 30:
    case 38:
      a.insertion.z = DxfDouble(v);
      return true;
    case 1:
      a.value.assign(TextValue(v));
      return true;
    case 2:
      a.tag.assign(TextValue(v));
      a.prompt.clear();
      return true;
    case 3:
      a.prompt.assign(TextValue(v));
      return true;
    case 6: // a text keeps the line type of its layer
      return true;
    case 40:
      a.height = DxfDouble(v);
      return true;
    case 50:
      a.rotation = DxfDouble(v);
      return true;
    case 70:
      a.flags = DxfInteger(v);
      return true;
    default:
      return ApplyCommonEntityGroup(common, code, v) ||
             IsOneOf(code, {7, 11, 21, 31, 41, 51, 71, 72, 73, 74});
    }
  });
  CopyCommonEntityValues(a, common);
}

bool leggi_insert(TDxfEntityRecord &e) {
  e.kind = DxfInsert;
  e.p[1] = {1, 1, 1};
  ReadGroups("INSERT", [&](std::int32_t code, std::string_view v) {
    switch (code) {
    case 2:
      e.name.assign(v);
      return true;
    case 6: // passed over: the block's entities draw in their own line types
      return true;
    case 39: // reported: an insert has no thickness
      return false;
    case 41:
      e.p[1].x = DxfDouble(v);
      return true;
    case 42:
      e.p[1].y = DxfDouble(v);
      return true;
    case 43:
      e.p[1].z = DxfDouble(v);
      return true;
    case 50:
      e.rotation = DxfDouble(v);
      return true;
    case 66:
      e.attributesFollow = DxfInteger(v) > 0;
      return true;
    case 1002:
      SkipToClosingBrace();
      return true;
    default:
      return CornerGroup(e, code, v, 1) || ApplyCommonEntityGroup(e, code, v) ||
             IsOneOf(code, {3, 1000, 1001, 1040, 1070, 1071});
    }
  });
  // The ATTRIB entities are read by the loop of the ENTITIES section.
  return e.attributesFollow;
}

void ReadLwPolylineRun(std::vector<TDxfEntityRecord> &run) {
  // The running values that each vertex takes when its group 20 completes it.
  TDxfEntityRecord cur;
  cur.kind = DxfLwVertex;
  double x = 0;
  ForEachGroup([&](std::int32_t code, std::string_view v) {
    switch (code) {
    case 10:
      x = DxfDouble(v);
      break;
    case 20: {
      TDxfEntityRecord &vertex = run.emplace_back(cur);
      vertex.p[0] = {x, DxfDouble(v), cur.elevation};
      cur.bulge = 0;
      break;
    }
    case 38:
      cur.elevation = DxfDouble(v);
      break;
    case 40:
    case 43:
      cur.width = DxfDouble(v);
      break;
    case 42:
      cur.bulge = DxfDouble(v);
      break;
    case 70:
      cur.flags = DxfInteger(v);
      break;
    default: // other codes are passed over
      ApplyCommonEntityGroup(cur, code, v);
      break;
    }
  });
  TDxfEntityRecord &end = run.emplace_back(cur);
  end.kind = DxfLwEnd;
}

void ReadPolylineHeader(TDxfEntityRecord &h) {
  h.kind = DxfPolylineHeader;
  ForEachGroup([&](std::int32_t code, std::string_view v) {
    switch (code) {
    case 38:
      h.elevation = DxfDouble(v);
      break;
    case 40:
      h.radius = DxfDouble(v);
      break;
    case 70:
      h.flags = DxfInteger(v);
      break;
    case 71:
      h.values[0] = DxfInteger(v);
      break;
    case 72:
      h.values[1] = DxfInteger(v);
      break;
    default: // 10, 20, 30 and the rest are passed over
      ApplyCommonEntityGroup(h, code, v);
      break;
    }
  });
}

std::int32_t ReadPolylineVertices(const TDxfEntityRecord &header, std::vector<TDxfEntityRecord> &run) {
  std::int32_t count = 0;
  std::string_view v;
  TDxfEntityRecord *vertex = nullptr;
  bool hasZ = false;
  auto finish = [&] {
    if (vertex && !hasZ) vertex->p[0].z = header.elevation;
    vertex = nullptr;
  };
  while (!DxfAtEnd()) {
    const std::int32_t code = ReadGroupView(v);
    if (code == 0) {
      finish();
      if (v == "VERTEX") {
        vertex = &run.emplace_back();
        vertex->kind = DxfPolylineVertex;
        // A vertex draws in the polyline's colour and line type unless it names its own.
        vertex->colour = header.colour;
        vertex->lineType = header.lineType;
        vertex->layer = header.layer;
        vertex->frozen = header.frozen;
        vertex->thickness = header.thickness;
        vertex->extrusion = header.extrusion;
        hasZ = false;
        ++count;
        continue;
      }
      if (v != "SEQEND") PushBackGroup(code, v); // a broken polyline ends at the next entity
      return count;
    }
    if (!vertex) continue;
    switch (code) {
    case 8: // the vertex's layer, not the layer's colour and line type
      vertex->layer = LayerIndexByName(v);
      vertex->frozen = LayerFrozenByName(v);
      break;
    case 10:
      vertex->p[0].x = DxfDouble(v);
      break;
    case 20:
      vertex->p[0].y = DxfDouble(v);
      break;
    case 30:
    case 38:
      vertex->p[0].z = DxfDouble(v);
      hasZ = true;
      break;
    case 42:
      vertex->bulge = DxfDouble(v);
      break;
    case 70:
      vertex->flags = DxfInteger(v);
      break;
    case 71:
    case 72:
    case 73:
    case 74:
      vertex->values[code - 71] = DxfInteger(v);
      break;
    default: // other codes are passed over
      ApplyCommonEntityGroup(*vertex, code, v);
      break;
    }
  }
  finish();
  return count;
}

} // namespace fendrel::dxf
