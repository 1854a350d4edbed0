# Fails unless the bridge library exports every native method the Java side calls, under its standard
# JNI name, plus the load and entry hooks. Run: cmake -DLIBRARY=<path> -DNM=<nm> -P check_exports.cmake
set(expected
  JNI_OnLoad
  lanternhill_android_app_init
  Java_jp_co_sorano_lanternhill_AppActivity_delayShowAlert
  Java_jp_co_sorano_lanternhill_AdUtils_showMovie
  Java_jp_co_sorano_lanternhill_ShareUtils_shareEndTwitter
  Java_jp_co_sorano_lanternhill_ShareUtils_shareEndFaceBook
  Java_jp_co_sorano_lanternhill_billing_BillingHelper_callbackInit
  Java_jp_co_sorano_lanternhill_billing_BillingHelper_callbackRequestConsumableItems
  Java_jp_co_sorano_lanternhill_billing_BillingHelper_callbackInvalidIds
  Java_jp_co_sorano_lanternhill_billing_BillingHelper_callbackPurchaseFinished
  Java_jp_co_sorano_lanternhill_billing_BillingHelper_callbackConsumedItem)
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
foreach(name IN LISTS expected)
  if(NOT symbols MATCHES " T ${name}\n")
    message(SEND_ERROR "not exported: ${name}")
  endif()
endforeach()
