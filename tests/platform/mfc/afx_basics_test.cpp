// The MFC foundations: run-time classes, CString over UTF-16, the collections and geometry.
#include <gtest/gtest.h>

#include "platform/mfc/afxwin.h"

namespace {

// Carries a run-time class with a name and a base, but no way to create an object from it.
class CShape : public CObject {
  DECLARE_DYNAMIC(CShape)
};
IMPLEMENT_DYNAMIC(CShape, CObject)

class CCircle : public CShape {
  // Adds creation through the run-time class, which needs a default constructor.
  DECLARE_DYNCREATE(CCircle)
};
IMPLEMENT_DYNCREATE(CCircle, CShape)

TEST(CObject, RunTimeClassesKnowTheirNamesAndBases) {
  CCircle circle;
  const CRuntimeClass* c = circle.GetRuntimeClass();
  EXPECT_STREQ(c->m_lpszClassName, "CCircle");
  EXPECT_EQ(c->m_nObjectSize, static_cast<int>(sizeof(CCircle)));
  EXPECT_TRUE(circle.IsKindOf(RUNTIME_CLASS(CShape)));
  EXPECT_TRUE(circle.IsKindOf(RUNTIME_CLASS(CObject)));
  CShape shape;
  EXPECT_FALSE(shape.IsKindOf(RUNTIME_CLASS(CCircle)));
  // A cast to a class the object does not have answers null, where a static_cast would hand back a
  // wrong pointer.
  EXPECT_EQ(DYNAMIC_DOWNCAST(CCircle, &shape), nullptr);
  EXPECT_EQ(DYNAMIC_DOWNCAST(CCircle, static_cast<CObject*>(&circle)), &circle);
  // The caller owns the new object, hence the delete below.
  CObject* made = RUNTIME_CLASS(CCircle)->CreateObject();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CCircle)));
  delete made;
  EXPECT_EQ(RUNTIME_CLASS(CShape)->CreateObject(), nullptr);  // not DYNCREATE
  // The layer's own classes chain the same way.
  CButton button;
  EXPECT_TRUE(button.IsKindOf(RUNTIME_CLASS(CWnd)));
  EXPECT_TRUE(button.IsKindOf(RUNTIME_CLASS(CCmdTarget)));
  EXPECT_FALSE(button.IsKindOf(RUNTIME_CLASS(CDialog)));
}

TEST(CString, EditsAndSearchesByUtf16Units) {
  CString s(u"  Speed km/h  ");
  s.Trim();
  EXPECT_EQ(s, u"Speed km/h");
  // Indexes count from 0: "Speed" fills 0 to 4, the space is 5 and 'k' is 6. A search from 7
  // therefore starts past the only "km".
  EXPECT_EQ(s.Find(u'k'), 6);
  EXPECT_EQ(s.Find(u"km", 7), -1);
  EXPECT_EQ(s.ReverseFind(u'/'), 8);
  EXPECT_EQ(s.Left(5), u"Speed");
  EXPECT_EQ(s.Mid(6), u"km/h");
  EXPECT_EQ(s.Mid(6, 2), u"km");
  EXPECT_EQ(s.Right(1), u"h");
  EXPECT_EQ(s.Mid(40), u"");
  EXPECT_EQ(s.Left(-3), u"");
  // Replace and Remove answer how many matches they changed, while Insert and Delete answer the
  // new length.
  EXPECT_EQ(s.Replace(u"km", u"m"), 1);
  EXPECT_EQ(s, u"Speed m/h");
  EXPECT_EQ(s.Remove(u' '), 1);
  EXPECT_EQ(s.Insert(5, u'-'), 9);
  EXPECT_EQ(s, u"Speed-m/h");
  // The count is cut off at the end of the string: 9 units lose the last 4 and 5 remain.
  EXPECT_EQ(s.Delete(5, 100), 5);
  EXPECT_EQ(CString(u"abc").CompareNoCase(u"ABC"), 0);
  EXPECT_LT(CString(u"abc").Compare(u"abd"), 0);
  // The two non-ASCII letters take two bytes each, so 7 bytes become 5 UTF-16 units.
  EXPECT_EQ(CString("Grüße").GetLength(), 5);  // narrow text is UTF-8
  CString copy = CString(u'x', 3) + u"y" + CString(u"z");
  EXPECT_EQ(copy, u"xxxyz");
  EXPECT_EQ(CString(static_cast<LPCWSTR>(nullptr)), u"");
  EXPECT_EQ(CString(MAKEINTRESOURCEW(12)), u"");  // no string tables
  // Tokenize keeps its place in start. It skips empty tokens, so ";;" yields no empty string, and
  // sets start to -1 once nothing is left.
  int start = 0;
  CString list(u"a;;b;c");
  EXPECT_EQ(list.Tokenize(u";", start), u"a");
  EXPECT_EQ(list.Tokenize(u";", start), u"b");
  EXPECT_EQ(list.Tokenize(u";", start), u"c");
  EXPECT_EQ(list.Tokenize(u";", start), u"");
  EXPECT_EQ(start, -1);
}

TEST(CString, FormatHasTheMsvcMeaningAndBuffersCanBeWritten) {
  CString s;
  // In a wide format %s takes wide text and %S narrow text. The width of 4 pads "2.5" with one
  // space, which gives the double space in the result.
  s.Format(u"%s %S %d %4.1f%%", u"wide", "narrow", -12, 2.45);
  EXPECT_EQ(s, u"wide narrow -12  2.5%");
  s.AppendFormat(u"|%03u", 7u);
  EXPECT_EQ(s, u"wide narrow -12  2.5%|007");
  s.Format(u"%q");  // not a conversion: empty
  EXPECT_TRUE(s.IsEmpty());
  std::u16string big(3000, u'a');
  s.Format(u"%s!", big.c_str());
  EXPECT_EQ(s.GetLength(), 3001);
  CString b;
  LPWSTR buffer = b.GetBuffer(10);
  buffer[0] = u'o';
  buffer[1] = u'k';
  buffer[2] = 0;
  // Without an argument the length is found again from the null written into the buffer, giving 2.
  // The later ReleaseBuffer(1) states the length instead.
  b.ReleaseBuffer();
  EXPECT_EQ(b, u"ok");
  EXPECT_EQ(b.GetLength(), 2);
  buffer = b.GetBufferSetLength(1);
  b.ReleaseBuffer(1);
  EXPECT_EQ(b, u"o");
}

TEST(CPtrList, PositionsStayValidWhileOthersComeAndGo) {
  CTypedPtrList<CPtrList, int*> list;
  int a = 1, b = 2, c = 3;
  const POSITION pa = list.AddTail(&a);
  list.AddTail(&c);
  // The list becomes a, b, c. Adding and removing a head element afterwards must leave pb pointing
  // at b.
  const POSITION pb = list.InsertAfter(pa, &b);
  list.AddHead(&c);
  list.RemoveHead();
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetAt(pb), &b);
  std::vector<int> values;
  // GetNext answers the element at p and moves p on, leaving null after the last one.
  for (POSITION p = list.GetHeadPosition(); p != nullptr;) values.push_back(*list.GetNext(p));
  EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));
  list.RemoveAt(pb);
  EXPECT_EQ(list.GetAt(list.FindIndex(1)), &c);
  EXPECT_EQ(list.Find(&b), nullptr);
  EXPECT_EQ(list.FindIndex(5), nullptr);
  EXPECT_EQ(list.RemoveTail(), &c);
  EXPECT_EQ(list.RemoveTail(), &a);
  // Removing from an empty list answers null here.
  EXPECT_EQ(list.RemoveTail(), nullptr);
  EXPECT_TRUE(list.IsEmpty());
}

TEST(CMapStringToPtr, LooksUpAndIteratesInInsertionOrder) {
  CMapStringToPtr groups;
  CPtrArray first;
  CPtrArray second;
  groups.SetAt(u"colours", &first);
  groups[u"tools"] = &second;
  // Setting an existing key replaces its value but keeps its place, so "colours" is still visited
  // first.
  groups.SetAt(u"colours", &second);
  void* found = nullptr;
  ASSERT_TRUE(groups.Lookup(u"colours", found));
  EXPECT_EQ(found, &second);
  EXPECT_FALSE(groups.Lookup(u"Colours", found));  // keys are case-sensitive
  std::vector<std::u16string> keys;
  CString key;
  void* value = nullptr;
  for (POSITION p = groups.GetStartPosition(); p != nullptr;) {
    // Moves p on and fills key and value; p becomes null after the last entry.
    groups.GetNextAssoc(p, key, value);
    keys.push_back(key.str());
  }
  EXPECT_EQ(keys, (std::vector<std::u16string>{u"colours", u"tools"}));
  EXPECT_TRUE(groups.RemoveKey(u"colours"));
  EXPECT_FALSE(groups.RemoveKey(u"colours"));
  EXPECT_EQ(groups.GetCount(), 1);
}

TEST(CPtrArray, RefusesBadIndexesAndGrowsOnRequest) {
  CPtrArray array;
  int x = 0;
  EXPECT_EQ(array.Add(&x), 0);
  // Growing to index 3 makes the size 4 and fills the gap at 1 and 2 with null.
  array.SetAtGrow(3, &x);
  EXPECT_EQ(array.GetSize(), 4);
  EXPECT_EQ(array.GetAt(1), nullptr);
  EXPECT_EQ(array.GetAt(9), nullptr);
  array.SetAt(9, &x);  // refused
  array.InsertAt(1, &x, 2);
  // Four elements plus two inserted. Had SetAt(9) enlarged the array, the size would be larger.
  EXPECT_EQ(array.GetSize(), 6);
  // The count is limited to what is there, so asking for 10 empties the array of 6.
  array.RemoveAt(0, 10);
  EXPECT_TRUE(array.IsEmpty());
  array.ElementAt(5) = &x;  // a bad index gets a scratch slot, nothing more
  EXPECT_TRUE(array.IsEmpty());
}

TEST(CRect, MeasuresAndCombinesRectangles) {
  CRect r(10, 20, 110, 70);
  EXPECT_EQ(r.Width(), 100);
  EXPECT_EQ(r.Height(), 50);
  EXPECT_EQ(r.CenterPoint(), CPoint(60, 45));
  // Each side moves inwards by 5, so both width and height shrink by 10.
  r.DeflateRect(5, 5);
  EXPECT_EQ(r, CRect(15, 25, 105, 65));
  CRect both = r & CRect(0, 0, 50, 50);
  // The intersection takes the larger left and top and the smaller right and bottom.
  EXPECT_EQ(both, CRect(15, 25, 50, 50));
  EXPECT_TRUE(r.PtInRect(CPoint(15, 25)));
  // Left and top edges belong to the rectangle, right and bottom edges do not: x = 105 lies
  // outside a rectangle that ends at 105.
  EXPECT_FALSE(r.PtInRect(CPoint(105, 25)));
  CRect inverted(10, 10, 0, 0);
  inverted.NormalizeRect();
  EXPECT_EQ(inverted, CRect(0, 0, 10, 10));
  // The halves are read as signed 16-bit values: -3 is stored as 65533 and has to come back as -3,
  // as coordinates left of the origin require.
  EXPECT_EQ(CPoint(MAKELPARAM(static_cast<WORD>(-3), 7)), CPoint(-3, 7));
}

}  // namespace
