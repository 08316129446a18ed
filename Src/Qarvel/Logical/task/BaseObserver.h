#pragma once
// Root of the observer interfaces of the logic objects.
//
// Each interface derives from IBaseObserver, nests its notification record as `Param` and
// declares one pure virtual notification operation taking `const Param&`. It names that
// operation for CObserverableWrap by specialising CObserverTraits next to its declaration:
//
//   template <> struct CObserverTraits<CTaskMgrObserver>
//   {
//       static constexpr auto Notify = &CTaskMgrObserver::OnTaskMgrNotify;
//   };

class IBaseObserver
{
};

template <typename O>
struct CObserverTraits;
