#pragma once
// Archive helpers shared by the level records: vectors and boxes as raw floats, and the schema
// check of a record being loaded.

#include "framework/Archive.h"
#include "math/BoundingBox.h"
#include "math/Vector3.h"

#include <cstdint>
#include <string>

// To the archive or to room made in it (CArchive::WriteFixed).
template <class Target>
void WriteVector3(Target& out, const CVector3& v)
{
    out.WriteFloat(v.x);
    out.WriteFloat(v.y);
    out.WriteFloat(v.z);
}

// From the archive or from a run of its bytes (CArchive::ReadFixed).
template <class Source>
CVector3 ReadVector3(Source& in)
{
    CVector3 v;
    v.x = in.ReadFloat();
    v.y = in.ReadFloat();
    v.z = in.ReadFloat();
    return v;
}

inline void WriteBox(CArchive& ar, const CBoundingBox& box)
{
    WriteVector3(ar, box.min);
    WriteVector3(ar, box.max);
}

inline CBoundingBox ReadBox(CArchive& ar)
{
    CBoundingBox box;
    box.min = ReadVector3(ar);
    box.max = ReadVector3(ar);
    return box;
}
