<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW" sourcelanguage="en">
<context>
    <name>CElementControl</name>
    <message>
        <source>main control</source>
        <translation>主控</translation>
    </message>
    <message>
        <source>motion control</source>
        <translation>運動控制</translation>
    </message>
    <message>
        <source>energy</source>
        <translation>能源</translation>
    </message>
    <message>
        <source>navagation senser</source>
        <translation>導航感測器</translation>
    </message>
    <message>
        <source>navigation lib</source>
        <translation>導航函式庫</translation>
    </message>
    <message>
        <source>sucure senser</source>
        <translation>安全感測器</translation>
    </message>
    <message>
        <source>tray err</source>
        <translation>托盤錯誤</translation>
    </message>
    <message>
        <source>maintenance</source>
        <translation>維護</translation>
    </message>
    <message>
        <source>energy maintenance</source>
        <translation>電池維護</translation>
    </message>
    <message>
        <source>charge no allow</source>
        <translation>禁止充電</translation>
    </message>
    <message>
        <source>cago exist</source>
        <translation>有貨</translation>
    </message>
    <message>
        <source>tray board not online</source>
        <translation>托盤板離線</translation>
    </message>
    <message>
        <source>cargo sensor err</source>
        <translation>貨物感測器錯誤</translation>
    </message>
    <message>
        <source>cargo board not online</source>
        <translation>貨物板離線</translation>
    </message>
    <message>
        <source>line laser calib err</source>
        <translation>線雷射校正錯誤</translation>
    </message>
    <message>
        <source>Unkown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>nomarl</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>not report</source>
        <translation>未回報</translation>
    </message>
    <message>
        <source>task finished</source>
        <translation>任務完成</translation>
    </message>
    <message>
        <source>task execute</source>
        <translation>任務執行</translation>
    </message>
    <message>
        <source>task unusal</source>
        <translation>任務異常</translation>
    </message>
    <message>
        <source>task idle</source>
        <translation>任務閒置</translation>
    </message>
    <message>
        <source>robot stop</source>
        <translation>機器人停止</translation>
    </message>
    <message>
        <source>up and down pod</source>
        <translation>升降貨架</translation>
    </message>
    <message>
        <source>Charging</source>
        <translation>充電中</translation>
    </message>
    <message>
        <source>arc go</source>
        <translation>弧線行走</translation>
    </message>
    <message>
        <source>full charing</source>
        <translation>已充滿</translation>
    </message>
    <message>
        <source>Abnormal</source>
        <translation>異常</translation>
    </message>
    <message>
        <source>pod identified</source>
        <translation>貨架已識別</translation>
    </message>
    <message>
        <source>pod offset large</source>
        <translation>貨架偏移過大</translation>
    </message>
    <message>
        <source>motion err</source>
        <translation>運動錯誤</translation>
    </message>
    <message>
        <source>pod mismatch</source>
        <translation>貨架不符</translation>
    </message>
    <message>
        <source>lift err</source>
        <translation>頂升錯誤</translation>
    </message>
    <message>
        <source>charge status err</source>
        <translation>充電狀態錯誤</translation>
    </message>
    <message>
        <source>charge err</source>
        <translation>充電錯誤</translation>
    </message>
    <message>
        <source>charging comm err</source>
        <translation>充電通訊錯誤</translation>
    </message>
    <message>
        <source>charging direction err</source>
        <translation>充電方向錯誤</translation>
    </message>
    <message>
        <source>zor cmd err</source>
        <translation>ZOR指令錯誤</translation>
    </message>
    <message>
        <source>lift pod err</source>
        <translation>頂升貨架錯誤</translation>
    </message>
    <message>
        <source>pod lost</source>
        <translation>貨架遺失</translation>
    </message>
    <message>
        <source>lift pod offset large</source>
        <translation>頂升貨架偏移過大</translation>
    </message>
    <message>
        <source>lift pod not in lock area</source>
        <translation>頂升貨架不在鎖定區</translation>
    </message>
    <message>
        <source>lift pod not allow improve</source>
        <translation>頂升貨架不允許校正</translation>
    </message>
    <message>
        <source>pod offset beyond improve</source>
        <translation>貨架偏移超出校正範圍</translation>
    </message>
    <message>
        <source>lift battery low</source>
        <translation>電量低無法頂升</translation>
    </message>
    <message>
        <source>retreat charge err</source>
        <translation>退出充電錯誤</translation>
    </message>
    <message>
        <source>monition err lift</source>
        <translation>頂升監控錯誤</translation>
    </message>
    <message>
        <source>lock area fail</source>
        <translation>鎖定區域失敗</translation>
    </message>
    <message>
        <source>charge connect err</source>
        <translation>充電連接錯誤</translation>
    </message>
    <message>
        <source>rotate lock temp fail</source>
        <translation>旋轉鎖定暫時失敗</translation>
    </message>
    <message>
        <source>switch code err</source>
        <translation>切換碼錯誤</translation>
    </message>
    <message>
        <source>Abnormal Yaw</source>
        <translation>偏航異常</translation>
    </message>
    <message>
        <source>Display Operating</source>
        <translation>顯示器操作中</translation>
    </message>
    <message>
        <source>Rotate Lock Always Fail</source>
        <translation>旋轉鎖定持續失敗</translation>
    </message>
    <message>
        <source>Pod Clogged Rotate</source>
        <translation>貨架阻礙旋轉</translation>
    </message>
    <message>
        <source>Excessive Discharge Current</source>
        <translation>放電電流過大</translation>
    </message>
    <message>
        <source>tray running</source>
        <translation>托盤運轉中</translation>
    </message>
    <message>
        <source>can move and refuse task</source>
        <translation>可移動但拒絕任務</translation>
    </message>
    <message>
        <source>tray num 0</source>
        <translation>托盤數為0</translation>
    </message>
    <message>
        <source>tray num dismatch</source>
        <translation>托盤數不符</translation>
    </message>
    <message>
        <source>tray up timeout</source>
        <translation>托盤上升逾時</translation>
    </message>
    <message>
        <source>tray down timeout</source>
        <translation>托盤下降逾時</translation>
    </message>
    <message>
        <source>roll running</source>
        <translation>滾筒運轉中</translation>
    </message>
    <message>
        <source>Docking Rolling Failure</source>
        <translation>對接滾動失敗</translation>
    </message>
    <message>
        <source>Drive Instruction Error</source>
        <translation>驅動指令錯誤</translation>
    </message>
    <message>
        <source>Transmission Timeout</source>
        <translation>傳輸逾時</translation>
    </message>
    <message>
        <source>Bins Not Match</source>
        <translation>料箱不符</translation>
    </message>
    <message>
        <source>Docking Fine Tuning</source>
        <translation>對接微調中</translation>
    </message>
    <message>
        <source>Docking Adjustment Failed</source>
        <translation>對接調整失敗</translation>
    </message>
    <message>
        <source>AGV Working</source>
        <translation>AGV工作中</translation>
    </message>
    <message>
        <source>Wait Reset Active</source>
        <translation>等待重置啟動</translation>
    </message>
    <message>
        <source>Work Action Fail</source>
        <translation>作業動作失敗</translation>
    </message>
    <message>
        <source>Obstacle start</source>
        <translation>避障開始</translation>
    </message>
    <message>
        <source>Obstacle</source>
        <translation>避障</translation>
    </message>
    <message>
        <source>invalid Path</source>
        <translation>路徑無效</translation>
    </message>
    <message>
        <source>Obstacle end</source>
        <translation>避障結束</translation>
    </message>
    <message>
        <source>lift up move</source>
        <translation>頂升移動</translation>
    </message>
    <message>
        <source>not axial move</source>
        <translation>非軸向移動</translation>
    </message>
    <message>
        <source>not autochihonous lift</source>
        <translation>非自主頂升</translation>
    </message>
    <message>
        <source>diagonal get pod</source>
        <translation>斜向取貨架</translation>
    </message>
    <message>
        <source>cruve num err</source>
        <translation>曲線數錯誤</translation>
    </message>
    <message>
        <source>cannot rotate under pod</source>
        <translation>貨架下不可旋轉</translation>
    </message>
    <message>
        <source>no rotate</source>
        <translation>不可旋轉</translation>
    </message>
    <message>
        <source>Task Angle Anomaly</source>
        <translation>任務角度異常</translation>
    </message>
    <message>
        <source>Sensor Checking</source>
        <translation>感測器檢測中</translation>
    </message>
    <message>
        <source>Pod Info Lost</source>
        <translation>貨架資訊遺失</translation>
    </message>
    <message>
        <source>Fork Z Position Error</source>
        <translation>貨叉Z位置錯誤</translation>
    </message>
    <message>
        <source>Fork XY Locate Error</source>
        <translation>貨叉XY定位錯誤</translation>
    </message>
    <message>
        <source>Fork Cell State Error</source>
        <translation>貨叉儲位狀態錯誤</translation>
    </message>
    <message>
        <source>Fork Act Cmd Error</source>
        <translation>貨叉動作指令錯誤</translation>
    </message>
    <message>
        <source>Fork Get Fail</source>
        <translation>貨叉取貨失敗</translation>
    </message>
    <message>
        <source>Fork Action Fail</source>
        <translation>貨叉動作失敗</translation>
    </message>
    <message>
        <source>Fork Cell Box Lost</source>
        <translation>貨叉儲位料箱遺失</translation>
    </message>
    <message>
        <source>self checking</source>
        <translation>自我檢測中</translation>
    </message>
    <message>
        <source>self check failed</source>
        <translation>自我檢測失敗</translation>
    </message>
    <message>
        <source>Zero Detection Failed</source>
        <translation>零點檢測失敗</translation>
    </message>
    <message>
        <source>SDKMap Switching</source>
        <translation>SDK地圖切換中</translation>
    </message>
    <message>
        <source>Slam Loacte Failed</source>
        <translation>SLAM定位失敗</translation>
    </message>
    <message>
        <source>Slam Map Not Ready</source>
        <translation>SLAM地圖未就緒</translation>
    </message>
    <message>
        <source>Power Status Start</source>
        <translation>電源狀態開始</translation>
    </message>
    <message>
        <source>standby move</source>
        <translation>待機模式</translation>
    </message>
    <message>
        <source>low power move</source>
        <translation>低電量模式</translation>
    </message>
    <message>
        <source>nomal sleep move</source>
        <translation>正常休眠模式</translation>
    </message>
    <message>
        <source>exception sleep move</source>
        <translation>異常休眠模式</translation>
    </message>
    <message>
        <source>battery level too low</source>
        <translation>電量過低</translation>
    </message>
    <message>
        <source>robot move</source>
        <translation>機器人移動</translation>
    </message>
    <message>
        <source>strat charge</source>
        <translation>開始充電</translation>
    </message>
    <message>
        <source>stop charge</source>
        <translation>停止充電</translation>
    </message>
    <message>
        <source>retreat</source>
        <translation>後退</translation>
    </message>
    <message>
        <source>lift up</source>
        <translation>頂升</translation>
    </message>
    <message>
        <source>rotate pod</source>
        <translation>旋轉貨架</translation>
    </message>
    <message>
        <source>put down</source>
        <translation>放下</translation>
    </message>
    <message>
        <source>ele lift up</source>
        <translation>電梯頂升</translation>
    </message>
    <message>
        <source>ele put down</source>
        <translation>電梯放下</translation>
    </message>
    <message>
        <source>standing wait</source>
        <translation>原地等待</translation>
    </message>
    <message>
        <source>roll</source>
        <translation>滾筒</translation>
    </message>
    <message>
        <source>IO control</source>
        <translation>IO控制</translation>
    </message>
    <message>
        <source>detect pod</source>
        <translation>偵測貨架</translation>
    </message>
    <message>
        <source>slef check</source>
        <translation>自我檢測</translation>
    </message>
    <message>
        <source>waybill task</source>
        <translation>運單任務</translation>
    </message>
    <message>
        <source>push box</source>
        <translation>推箱</translation>
    </message>
    <message>
        <source>pop box</source>
        <translation>取箱</translation>
    </message>
    <message>
        <source>box move</source>
        <translation>料箱移動</translation>
    </message>
    <message>
        <source>req passport</source>
        <translation>申請通行證</translation>
    </message>
    <message>
        <source>lock area</source>
        <translation>鎖定區域</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>線上</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>離線</translation>
    </message>
    <message>
        <source>Exclude</source>
        <translation>剔除</translation>
    </message>
    <message>
        <source>Maintain</source>
        <translation>維護</translation>
    </message>
    <message>
        <source>Leisure</source>
        <translation>閒置</translation>
    </message>
</context>
<context>
    <name>CLoginWindow</name>
    <message>
        <source>Tamsel-A</source>
        <translation>Tamsel-A</translation>
    </message>
    <message>
        <source>ZOR-B</source>
        <translation>ZOR-B</translation>
    </message>
    <message>
        <source>ZOR-C</source>
        <translation>ZOR-C</translation>
    </message>
    <message>
        <source>ZOR-D</source>
        <translation>ZOR-D</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登入</translation>
    </message>
    <message>
        <source>Qarvel Robotics</source>
        <translation>Qarvel 機器人</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>Remember password</source>
        <translation>記住密碼</translation>
    </message>
    <message>
        <source>Auto Login</source>
        <translation>自動登入</translation>
    </message>
    <message>
        <source>ECS</source>
        <translation>ECS</translation>
    </message>
    <message>
        <source>Service Msg</source>
        <translation>服務資訊</translation>
    </message>
    <message>
        <source>Please Input IP.</source>
        <translation>請輸入IP。</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>連接埠</translation>
    </message>
    <message>
        <source>Please Input UserName.</source>
        <translation>請輸入使用者名稱。</translation>
    </message>
    <message>
        <source>Please Input Password.</source>
        <translation>請輸入密碼。</translation>
    </message>
    <message>
        <source>The address of service is empty.</source>
        <translation>服務位址為空。</translation>
    </message>
    <message>
        <source>The Port of service is empty.</source>
        <translation>服務連接埠為空。</translation>
    </message>
    <message>
        <source>User is empty.</source>
        <translation>使用者名稱為空。</translation>
    </message>
    <message>
        <source>Pwd is empty.</source>
        <translation>密碼為空。</translation>
    </message>
    <message>
        <source>The maximum size of the username is 16 bits.</source>
        <translation>使用者名稱最長16位。</translation>
    </message>
    <message>
        <source>Please Input Invalid Username.</source>
        <translation>請輸入有效的使用者名稱。</translation>
    </message>
    <message>
        <source>The Password is not chinese.</source>
        <translation>密碼不可包含中文。</translation>
    </message>
    <message>
        <source>The IP is not chinese.</source>
        <translation>IP不可包含中文。</translation>
    </message>
    <message>
        <source>The port range is 1 to 65535.</source>
        <translation>連接埠範圍為1到65535。</translation>
    </message>
    <message>
        <source>The format of service Ip address is Invalid.</source>
        <translation>服務IP位址格式無效。</translation>
    </message>
    <message>
        <source>The login history was not saved</source>
        <translation>登入記錄未儲存</translation>
    </message>
    <message>
        <source>Network Request failed</source>
        <translation>網路請求失敗</translation>
    </message>
    <message>
        <source>Server exception.</source>
        <translation>伺服器異常。</translation>
    </message>
    <message>
        <source>Webserver api uninit.</source>
        <translation>Web服務介面未初始化。</translation>
    </message>
    <message>
        <source>On Logining</source>
        <translation>正在登入</translation>
    </message>
    <message>
        <source>IP address is not valid.</source>
        <translation>IP位址無效。</translation>
    </message>
</context>
<context>
    <name>CPlatformTypeWindow</name>
    <message>
        <source>Platform Select</source>
        <translation>平台選擇</translation>
    </message>
    <message>
        <source>Tamsel-A</source>
        <translation>Tamsel-A</translation>
    </message>
    <message>
        <source>ZOR-B</source>
        <translation>ZOR-B</translation>
    </message>
    <message>
        <source>ZOR-C</source>
        <translation>ZOR-C</translation>
    </message>
    <message>
        <source>ZOR-D</source>
        <translation>ZOR-D</translation>
    </message>
    <message>
        <source>The login history was not saved</source>
        <translation>登入記錄未儲存</translation>
    </message>
</context>
<context>
    <name>CTaskControl</name>
    <message>
        <source>task init</source>
        <translation>任務初始化</translation>
    </message>
    <message>
        <source>procing</source>
        <translation>處理中</translation>
    </message>
    <message>
        <source>Notify in light up</source>
        <translation>已通知亮燈</translation>
    </message>
    <message>
        <source>Status sended</source>
        <translation>狀態已傳送</translation>
    </message>
    <message>
        <source>Executing</source>
        <translation>執行中</translation>
    </message>
    <message>
        <source>Move away notified</source>
        <translation>已通知移走</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暫停</translation>
    </message>
    <message>
        <source>Assign Success</source>
        <translation>分配成功</translation>
    </message>
    <message>
        <source>task continue</source>
        <translation>任務繼續</translation>
    </message>
    <message>
        <source>Arrived</source>
        <translation>已抵達</translation>
    </message>
    <message>
        <source>Picking</source>
        <translation>揀貨中</translation>
    </message>
    <message>
        <source>Out notify close sow bit</source>
        <translation>出口通知關閉播種位</translation>
    </message>
    <message>
        <source>Pick Success</source>
        <translation>揀貨成功</translation>
    </message>
    <message>
        <source>finish</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>已取消</translation>
    </message>
    <message>
        <source>Cancel sended</source>
        <translation>取消已傳送</translation>
    </message>
    <message>
        <source>Cancel procing</source>
        <translation>取消處理中</translation>
    </message>
    <message>
        <source>cancel finish</source>
        <translation>取消完成</translation>
    </message>
    <message>
        <source>Force cancel pre</source>
        <translation>強制取消預處理</translation>
    </message>
    <message>
        <source>Force cancel</source>
        <translation>強制取消</translation>
    </message>
    <message>
        <source>Force cancel procing</source>
        <translation>強制取消處理中</translation>
    </message>
    <message>
        <source>Force cancel fini</source>
        <translation>強制取消完成</translation>
    </message>
    <message>
        <source>Wait Issue</source>
        <translation>等待下發</translation>
    </message>
    <message>
        <source>waiting sended</source>
        <translation>等待傳送</translation>
    </message>
    <message>
        <source>cancel pre</source>
        <translation>取消預處理</translation>
    </message>
    <message>
        <source>pause to apply</source>
        <translation>暫停申請</translation>
    </message>
    <message>
        <source>Apply to Lift Suceessed</source>
        <translation>申請電梯成功</translation>
    </message>
    <message>
        <source>arrive to lift</source>
        <translation>抵達電梯</translation>
    </message>
    <message>
        <source>lift procing</source>
        <translation>電梯處理中</translation>
    </message>
    <message>
        <source>Resume Sended</source>
        <translation>恢復已傳送</translation>
    </message>
    <message>
        <source>force cancl procing</source>
        <translation>強制取消處理中</translation>
    </message>
    <message>
        <source>temp cancel fini</source>
        <translation>臨時取消完成</translation>
    </message>
    <message>
        <source>In task</source>
        <translation>入庫任務</translation>
    </message>
    <message>
        <source>Out task</source>
        <translation>出庫任務</translation>
    </message>
    <message>
        <source>Adjust task</source>
        <translation>調整任務</translation>
    </message>
    <message>
        <source>go workbench</source>
        <translation>前往工作台</translation>
    </message>
    <message>
        <source>ExecuteTask</source>
        <translation>執行任務</translation>
    </message>
    <message>
        <source>turn task</source>
        <translation>轉面任務</translation>
    </message>
    <message>
        <source>back task</source>
        <translation>回庫任務</translation>
    </message>
    <message>
        <source>tempback task</source>
        <translation>臨時回庫任務</translation>
    </message>
    <message>
        <source>init to storage</source>
        <translation>初始化入庫</translation>
    </message>
    <message>
        <source>retry back task</source>
        <translation>重試回庫任務</translation>
    </message>
    <message>
        <source>pick single</source>
        <translation>單件揀貨</translation>
    </message>
    <message>
        <source>ori adjust</source>
        <translation>方向調整</translation>
    </message>
    <message>
        <source>move robot</source>
        <translation>移動機器人</translation>
    </message>
    <message>
        <source>move pod</source>
        <translation>移動貨架</translation>
    </message>
    <message>
        <source>lift transport pod</source>
        <translation>電梯運送貨架</translation>
    </message>
    <message>
        <source>drop pod</source>
        <translation>放下貨架</translation>
    </message>
    <message>
        <source>move out pod</source>
        <translation>移出貨架</translation>
    </message>
    <message>
        <source>convey task</source>
        <translation>輸送任務</translation>
    </message>
    <message>
        <source>lift task</source>
        <translation>電梯任務</translation>
    </message>
    <message>
        <source>Unkown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>plat task</source>
        <translation>平台任務</translation>
    </message>
    <message>
        <source>:</source>
        <translation>：</translation>
    </message>
</context>
<context>
    <name>CVideoRecordWidget</name>
    <message>
        <source>VideoRecord</source>
        <translation>錄影</translation>
    </message>
</context>
<context>
    <name>Palette</name>
    <message>
        <source>Dialog</source>
        <translation>對話框</translation>
    </message>
</context>
<context>
    <name>Qarvel::CAboutWindow</name>
    <message>
        <source>About</source>
        <translation>關於</translation>
    </message>
    <message>
        <source>Qarvel Client</source>
        <translation>Qarvel 用戶端</translation>
    </message>
    <message>
        <source>Xovrobot website </source>
        <translation>Xovrobot 官網 </translation>
    </message>
    <message>
        <source>Contact us</source>
        <translation>聯絡我們</translation>
    </message>
    <message>
        <source>Technical support</source>
        <translation>技術支援</translation>
    </message>
    <message>
        <source>License information</source>
        <translation>授權資訊</translation>
    </message>
    <message>
        <source>Warning: this program is protected by copyright law and international treaties. Unauthorized copying or use of this program, or of any part of it, may result in severe civil and criminal penalties.</source>
        <translation>警告：本程式受著作權法及國際條約保護。未經授權複製或使用本程式或其任何部分，可能導致嚴重的民事及刑事處罰。</translation>
    </message>
    <message>
        <source>Qarvel Robotics Co., Ltd.</source>
        <translation>Qarvel 機器人有限公司</translation>
    </message>
    <message>
        <source>SystemVersion</source>
        <translation>系統版本</translation>
    </message>
    <message>
        <source>:</source>
        <translation>：</translation>
    </message>
</context>
<context>
    <name>Qarvel::CAlarmCenterWindow</name>
    <message>
        <source>Alarm Center</source>
        <translation>警報中心</translation>
    </message>
    <message>
        <source>Map</source>
        <translation>地圖</translation>
    </message>
    <message>
        <source>Alarm Type</source>
        <translation>警報類型</translation>
    </message>
    <message>
        <source>Alarm Level</source>
        <translation>警報等級</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>狀態</translation>
    </message>
    <message>
        <source>Alarm MainType</source>
        <translation>警報大類</translation>
    </message>
    <message>
        <source>Alarm SubType</source>
        <translation>警報小類</translation>
    </message>
    <message>
        <source>More Filter Condition</source>
        <translation>更多篩選條件</translation>
    </message>
    <message>
        <source>PackUp</source>
        <translation>收合</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重設</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Alarm ID</source>
        <translation>警報ID</translation>
    </message>
    <message>
        <source>Alarm Status</source>
        <translation>警報狀態</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>開始時間</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>結束時間</translation>
    </message>
    <message>
        <source>Alarm Source</source>
        <translation>警報來源</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>描述</translation>
    </message>
    <message>
        <source>Alarm Tips</source>
        <translation>警報提示</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Device Alarm</source>
        <translation>設備警報</translation>
    </message>
    <message>
        <source>Sever Alarm</source>
        <translation>伺服器警報</translation>
    </message>
    <message>
        <source>Serious</source>
        <translation>嚴重</translation>
    </message>
    <message>
        <source>General</source>
        <translation>一般</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>開始</translation>
    </message>
    <message>
        <source>End</source>
        <translation>結束</translation>
    </message>
    <message>
        <source>Unkown</source>
        <translation>未知</translation>
    </message>
</context>
<context>
    <name>Qarvel::CAlarmInfoWidget</name>
    <message>
        <source>New alarm</source>
        <translation>新警報</translation>
    </message>
    <message>
        <source>Current Selected</source>
        <translation>目前選取</translation>
    </message>
    <message>
        <source>Rack</source>
        <translation>貨架</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>設備</translation>
    </message>
    <message>
        <source>Device Alarm</source>
        <translation>設備警報</translation>
    </message>
    <message>
        <source>Sever Alarm</source>
        <translation>伺服器警報</translation>
    </message>
    <message>
        <source>Not Selected Device</source>
        <translation>未選取設備</translation>
    </message>
    <message>
        <source>Unkown</source>
        <translation>未知</translation>
    </message>
</context>
<context>
    <name>Qarvel::CAlarmManager</name>
    <message>
        <source>left motor unusual</source>
        <translation>左馬達異常</translation>
    </message>
    <message>
        <source>right motor unusual</source>
        <translation>右馬達異常</translation>
    </message>
    <message>
        <source>up motor unusual</source>
        <translation>頂升馬達異常</translation>
    </message>
    <message>
        <source>unknown unusual</source>
        <translation>未知異常</translation>
    </message>
    <message>
        <source>Device Alarm</source>
        <translation>設備警報</translation>
    </message>
    <message>
        <source>Sever Alarm</source>
        <translation>伺服器警報</translation>
    </message>
    <message>
        <source>Charge Alarm</source>
        <translation>充電警報</translation>
    </message>
</context>
<context>
    <name>Qarvel::CAlarmTipsDialog</name>
    <message>
        <source>Alarm deal with Tips</source>
        <translation>警報處理提示</translation>
    </message>
    <message>
        <source>:</source>
        <translation>：</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確定</translation>
    </message>
</context>
<context>
    <name>Qarvel::CAlarmTipsXML</name>
    <message>
        <source>1. program upgrade failed, need to restart the burning write MCU program; 
2. attempt to power off reboot.</source>
        <translation>1. 程式升級失敗，需要重新燒錄MCU程式；
2. 嘗試斷電重新開機。</translation>
    </message>
    <message>
        <source>1. survey network.</source>
        <translation>1. 檢查網路。</translation>
    </message>
    <message>
        <source>1. all the AGV offline, confirm the network environment, ZOR server, open platform (whether there is a ZOR process running on the server); 
2. single AGV lost cannot be recovered, try to restart the power; 
3. for AGV platform wireless antenna physical frequent connection is normal.</source>
        <translation>1. 所有AGV離線時，確認網路環境、ZOR伺服器和開放平台（伺服器上是否有ZOR程序在執行）；
2. 單台AGV斷線無法恢復時，嘗試重新啟動電源；
3. 檢查AGV平台無線天線的實體連接是否正常。</translation>
    </message>
    <message>
        <source>1. parking and waiting for self recovery; 
2. lasts 10 seconds without self recovery (try to close PLC serial print).</source>
        <translation>1. 停車等待自動恢復；
2. 持續10秒仍未自動恢復時（嘗試關閉PLC序列埠輸出）。</translation>
    </message>
    <message>
        <source>1. check the serial connection of the main control board; 
2. try to restart AGV.</source>
        <translation>1. 檢查主控板的序列埠連接；
2. 嘗試重新啟動AGV。</translation>
    </message>
    <message>
        <source>1. confirm that it is not artificial shutdown, it needs to confirm the battery situation.</source>
        <translation>1. 確認不是人為關機，需要確認電池狀況。</translation>
    </message>
    <message>
        <source>1. check the emergency stop button; 
2. release it and recover through urgent stop.</source>
        <translation>1. 檢查緊急停止按鈕；
2. 放開緊急停止按鈕並透過急停恢復。</translation>
    </message>
    <message>
        <source>1. take emergency stop, decentralization manual lifting mechanism, push pull shelf to restart the starting and braking; 
2. investigation of lifting mechanism and the corresponding sensor is normal.</source>
        <translation>1. 按下緊急停止，手動降下頂升機構，推拉貨架後重新啟動並解除煞車；
2. 檢查頂升機構及對應感測器是否正常。</translation>
    </message>
    <message>
        <source>1. check the obstacle sensor and clear the way; 
2. try to recover through urgent stop.</source>
        <translation>1. 檢查避障感測器並清理通道；
2. 嘗試透過急停恢復。</translation>
    </message>
    <message>
        <source>1. try to restart AGV; 
2. if it recurs, contact the maintenance staff.</source>
        <translation>1. 嘗試重新啟動AGV；
2. 如果再次發生，請聯絡維護人員。</translation>
    </message>
    <message>
        <source>1. try to recover through urgent stop.</source>
        <translation>1. 嘗試透過急停恢復。</translation>
    </message>
    <message>
        <source>1. try to restart AGV.</source>
        <translation>1. 嘗試重新啟動AGV。</translation>
    </message>
    <message>
        <source>1. try to restart AGV and update the AGV firmware.</source>
        <translation>1. 嘗試重新啟動AGV並更新AGV韌體。</translation>
    </message>
    <message>
        <source>1. try to restart AGV; 
2. modify the acceleration parameters by the client.</source>
        <translation>1. 嘗試重新啟動AGV；
2. 透過用戶端修改加速度參數。</translation>
    </message>
    <message>
        <source>1. check the battery connection; 
2. try to restart AGV.</source>
        <translation>1. 檢查電池連接；
2. 嘗試重新啟動AGV。</translation>
    </message>
    <message>
        <source>1. platform has a charging task; 
2. manual charge is used to complete the battery maintenance.</source>
        <translation>1. 平台已有充電任務；
2. 使用手動充電完成電池維護。</translation>
    </message>
    <message>
        <source>1. the environment and the use of battery.</source>
        <translation>1. 檢查電池的使用環境和使用情況。</translation>
    </message>
    <message>
        <source>1. check the situation of the charging station; 
2. try to restart the charging station.</source>
        <translation>1. 檢查充電樁狀況；
2. 嘗試重新啟動充電樁。</translation>
    </message>
    <message>
        <source>1. check the charging contacts of AGV and charging station; 
2. try to charge again.</source>
        <translation>1. 檢查AGV和充電樁的充電接點；
2. 嘗試重新充電。</translation>
    </message>
    <message>
        <source>1. manual charge to complete battery maintenance.</source>
        <translation>1. 手動充電完成電池維護。</translation>
    </message>
    <message>
        <source>1. battery connection and use.</source>
        <translation>1. 檢查電池連接和使用情況。</translation>
    </message>
    <message>
        <source>1. check up the lifting mechanism and the sensor.</source>
        <translation>1. 檢查頂升機構和感測器。</translation>
    </message>
    <message>
        <source>1. long time video loss will restart the system; 
2. confirms the video connection line.</source>
        <translation>1. 長時間視訊遺失將重新啟動系統；
2. 確認視訊連接線。</translation>
    </message>
    <message>
        <source>1. check the camera and its connection line; 
2. try to restart AGV.</source>
        <translation>1. 檢查攝影機及其連接線；
2. 嘗試重新啟動AGV。</translation>
    </message>
    <message>
        <source>1. check motor, driver connection, power supply; 
2. check whether the wheel, the drive wheel is stuck.</source>
        <translation>1. 檢查馬達、驅動器連接和電源；
2. 檢查車輪、驅動輪是否卡住。</translation>
    </message>
    <message>
        <source>1. try to restart the power supply.</source>
        <translation>1. 嘗試重新啟動電源。</translation>
    </message>
    <message>
        <source>1. check motor, driver connection, power supply; 
2. check whether the turntable is stuck.</source>
        <translation>1. 檢查馬達、驅動器連接和電源；
2. 檢查轉盤是否卡住。</translation>
    </message>
    <message>
        <source>1. check the ground two-dimensional code; 
2. move AGV back onto the code and recover.</source>
        <translation>1. 檢查地面二維條碼；
2. 將AGV移回二維條碼上並恢復。</translation>
    </message>
    <message>
        <source>1. beat up to the code, pull up the recovery.</source>
        <translation>1. 將AGV推到二維條碼上，拉起恢復。</translation>
    </message>
    <message>
        <source>1. search shelf position and shelf two-dimensional code.</source>
        <translation>1. 檢查貨架位置和貨架二維條碼。</translation>
    </message>
    <message>
        <source>1. check the driver and its connection; 
2. try to restart AGV.</source>
        <translation>1. 檢查驅動器及其連接；
2. 嘗試重新啟動AGV。</translation>
    </message>
    <message>
        <source>1. view the motor can line connection.</source>
        <translation>1. 檢查馬達CAN線連接。</translation>
    </message>
    <message>
        <source>1. see if the load is too heavy; 
2. wheel is withheld.</source>
        <translation>1. 檢查負載是否過重；
2. 檢查車輪是否被卡住。</translation>
    </message>
    <message>
        <source>1. check display and main control connection.</source>
        <translation>1. 檢查顯示器與主控的連接。</translation>
    </message>
    <message>
        <source>1. structure parts, empty maintenance data.</source>
        <translation>1. 檢查結構件，清除維護資料。</translation>
    </message>
    <message>
        <source>1. check motor, driver connection and power supply.</source>
        <translation>1. 檢查馬達、驅動器連接和電源。</translation>
    </message>
</context>
<context>
    <name>Qarvel::CApplication</name>
    <message>
        <source>Qarvel Client</source>
        <translation>Qarvel 用戶端</translation>
    </message>
    <message>
        <source>the updater could not install it</source>
        <translation>更新程式未能安裝</translation>
    </message>
    <message>
        <source>The update could not be installed</source>
        <translation>無法安裝更新</translation>
    </message>
    <message>
        <source>%1. It is tried again at the next start.</source>
        <translation>%1。下次啟動時將再次嘗試。</translation>
    </message>
    <message>
        <source>Display resolution less than %1,are you sure to start the program?</source>
        <translation>螢幕解析度低於%1，確定要啟動程式嗎？</translation>
    </message>
    <message>
        <source>Qarvel client init...</source>
        <translation>Qarvel 用戶端初始化...</translation>
    </message>
    <message>
        <source>Loading Base Msg Overtime.</source>
        <translation>載入基礎資訊逾時。</translation>
    </message>
    <message>
        <source>Loading Base Msg failed.</source>
        <translation>載入基礎資訊失敗。</translation>
    </message>
</context>
<context>
    <name>Qarvel::CCameraEditPage</name>
    <message>
        <source>Camera Name</source>
        <translation>攝影機名稱</translation>
    </message>
    <message>
        <source>Coordinate</source>
        <translation>座標</translation>
    </message>
    <message>
        <source>Show Style</source>
        <translation>顯示樣式</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>使用者名稱</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密碼</translation>
    </message>
    <message>
        <source>Ip Addr</source>
        <translation>IP位址</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>連接埠</translation>
    </message>
    <message>
        <source>Passageway</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>刪除</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>儲存</translation>
    </message>
    <message>
        <source>Camera name is not null</source>
        <translation>攝影機名稱不可為空</translation>
    </message>
    <message>
        <source>User name is not null</source>
        <translation>使用者名稱不可為空</translation>
    </message>
    <message>
        <source>Password is not null</source>
        <translation>密碼不可為空</translation>
    </message>
    <message>
        <source>IP input error</source>
        <translation>IP輸入錯誤</translation>
    </message>
    <message>
        <source>Port is not null</source>
        <translation>連接埠不可為空</translation>
    </message>
    <message>
        <source>Passageway is not null</source>
        <translation>通道不可為空</translation>
    </message>
    <message>
        <source>Port input error:[0,65535]</source>
        <translation>連接埠輸入錯誤：[0,65535]</translation>
    </message>
    <message>
        <source>Passageway input error:[1,32]</source>
        <translation>通道輸入錯誤：[1,32]</translation>
    </message>
    <message>
        <source>Please make sure that the camera is deleted?</source>
        <translation>確定刪除該攝影機嗎？</translation>
    </message>
    <message>
        <source>The cameras were not saved</source>
        <translation>攝影機未儲存</translation>
    </message>
    <message>
        <source>Only save local</source>
        <translation>僅儲存到本機</translation>
    </message>
</context>
<context>
    <name>Qarvel::CChargingPileDetailsWidget</name>
    <message>
        <source>ChargingPile Details</source>
        <translation>充電樁詳情</translation>
    </message>
    <message>
        <source>Coordinate</source>
        <translation>座標</translation>
    </message>
    <message>
        <source>:</source>
        <translation>：</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>停用</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>啟用</translation>
    </message>
    <message>
        <source>Please confirm whether to discontinue the charging pile and cancel the charging task of the device?</source>
        <translation>確定停用該充電樁並取消設備的充電任務嗎？</translation>
    </message>
</context>
<context>
    <name>Qarvel::CChargingPileListWidget</name>
    <message>
        <source>ChargingPile List</source>
        <translation>充電樁清單</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Charging</source>
        <translation>充電中</translation>
    </message>
    <message>
        <source>Leisure</source>
        <translation>閒置</translation>
    </message>
    <message>
        <source>Abnormal</source>
        <translation>異常</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>編號</translation>
    </message>
    <message>
        <source>Device No</source>
        <translation>設備編號</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>狀態</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>停用</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>啟用</translation>
    </message>
    <message>
        <source>Please confirm whether to discontinue the charging pile and cancel the charging task of the device?</source>
        <translation>確定停用該充電樁並取消設備的充電任務嗎？</translation>
    </message>
</context>
<context>
    <name>Qarvel::CChargingPileUnfoldWidget</name>
    <message>
        <source>Cancel Charger</source>
        <translation>取消充電</translation>
    </message>
    <message>
        <source>Current Position</source>
        <translation>目前位置</translation>
    </message>
    <message>
        <source>More Details</source>
        <translation>更多詳情</translation>
    </message>
    <message>
        <source>Device Details</source>
        <translation>設備詳情</translation>
    </message>
</context>
<context>
    <name>Qarvel::CColorDialog</name>
    <message>
        <source>Font</source>
        <translation>字型</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>目前</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>The size range 0-79</source>
        <translation>大小範圍為0-79</translation>
    </message>
</context>
<context>
    <name>Qarvel::CControlCenterWidget</name>
    <message>
        <source>Device</source>
        <translation>設備</translation>
    </message>
    <message>
        <source>All Pause</source>
        <translation>全部暫停</translation>
    </message>
    <message>
        <source>All Continue</source>
        <translation>全部繼續</translation>
    </message>
    <message>
        <source>All KnockOff</source>
        <translation>全部下班</translation>
    </message>
    <message>
        <source>Edit KnockOff</source>
        <translation>編輯下班點</translation>
    </message>
    <message>
        <source>Book Boot</source>
        <translation>預約開機</translation>
    </message>
    <message>
        <source>Charging Pile</source>
        <translation>充電樁</translation>
    </message>
    <message>
        <source>All Disable</source>
        <translation>全部停用</translation>
    </message>
    <message>
        <source>All Enable</source>
        <translation>全部啟用</translation>
    </message>
    <message>
        <source>Picking Orifice</source>
        <translation>揀貨口</translation>
    </message>
    <message>
        <source>Set PickingOrifice Switch</source>
        <translation>設定揀貨口開關</translation>
    </message>
    <message>
        <source>Other Settings</source>
        <translation>其他設定</translation>
    </message>
    <message>
        <source>Edit Map Background</source>
        <translation>編輯地圖背景</translation>
    </message>
    <message>
        <source>Update Map Background</source>
        <translation>更新地圖背景</translation>
    </message>
    <message>
        <source>RuningParam Set</source>
        <translation>執行參數設定</translation>
    </message>
    <message>
        <source>Edit Camera</source>
        <translation>編輯攝影機</translation>
    </message>
    <message>
        <source>Update camera info</source>
        <translation>更新攝影機資訊</translation>
    </message>
    <message>
        <source>Update picking orifice info</source>
        <translation>更新揀貨口資訊</translation>
    </message>
    <message>
        <source>Synchronize DeviceNum</source>
        <translation>同步設備編號</translation>
    </message>
    <message>
        <source>Visit Mode</source>
        <translation>參觀模式</translation>
    </message>
    <message>
        <source>All ShutDown</source>
        <translation>全部關機</translation>
    </message>
    <message>
        <source>All KnockOn</source>
        <translation>全部上班</translation>
    </message>
    <message>
        <source>The current operation has not been saved. Is it sure to quit?</source>
        <translation>目前操作尚未儲存，確定離開嗎？</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Get HoleInfo failed!</source>
        <translation>取得格口資訊失敗！</translation>
    </message>
    <message>
        <source>Please make sure that all the robots is paused?</source>
        <translation>確定暫停所有機器人嗎？</translation>
    </message>
    <message>
        <source>Would you please make sure that all the robots will continue?</source>
        <translation>確定讓所有機器人繼續嗎？</translation>
    </message>
    <message>
        <source>Please make sure that all the charging piles are disabled?</source>
        <translation>確定停用所有充電樁嗎？</translation>
    </message>
    <message>
        <source>Please make sure that the charging pile is all enabled?</source>
        <translation>確定啟用所有充電樁嗎？</translation>
    </message>
    <message>
        <source>It points less than effective device number, please edit the knock off area.</source>
        <translation>下班點數少於有效設備數，請編輯下班區域。</translation>
    </message>
    <message>
        <source>Would you please make sure that all the robots will knock off?</source>
        <translation>確定讓所有機器人下班嗎？</translation>
    </message>
    <message>
        <source>Please make sure that all the robots is turned off?</source>
        <translation>確定關閉所有機器人嗎？</translation>
    </message>
    <message>
        <source>It points less than effective device number, please edit the knock on area.</source>
        <translation>上班點數少於有效設備數，請編輯上班區域。</translation>
    </message>
    <message>
        <source>Would you please make sure that all the robots will knock on?</source>
        <translation>確定讓所有機器人上班嗎？</translation>
    </message>
    <message>
        <source>Please make sure that all the picking orifices are closed?</source>
        <translation>確定關閉所有揀貨口嗎？</translation>
    </message>
    <message>
        <source>Please make sure that all the picking orifices are open?</source>
        <translation>確定開啟所有揀貨口嗎？</translation>
    </message>
</context>
<context>
    <name>Qarvel::CControlMsg</name>
    <message>
        <source>No right to control robots.</source>
        <translation>無權控制機器人。</translation>
    </message>
    <message>
        <source>make sure Remove robot?</source>
        <translation>確定移除機器人嗎？</translation>
    </message>
    <message>
        <source>Robot has been Excluded, whether to create a maintenance list?</source>
        <translation>機器人已剔除，是否建立維修單？</translation>
    </message>
    <message>
        <source>The robot is not excluded. Please exclude the equipment first.</source>
        <translation>機器人未剔除，請先剔除設備。</translation>
    </message>
    <message>
        <source>make sure Cancel Charger?</source>
        <translation>確定取消充電嗎？</translation>
    </message>
    <message>
        <source>make sure Cancel Task?</source>
        <translation>確定取消任務嗎？</translation>
    </message>
    <message>
        <source>Cancel Task Success, ReExcuting Task?</source>
        <translation>取消任務成功，是否重新執行任務？</translation>
    </message>
    <message>
        <source>make sure end task?</source>
        <translation>確定結束任務嗎？</translation>
    </message>
    <message>
        <source>make sure Immediately Issued?</source>
        <translation>確定立即下發嗎？</translation>
    </message>
</context>
<context>
    <name>Qarvel::CControlOperateWidget</name>
    <message>
        <source>Order Shut Down Time</source>
        <translation>預約關機時間</translation>
    </message>
    <message>
        <source>Current Time</source>
        <translation>目前時間</translation>
    </message>
    <message>
        <source>Set Time</source>
        <translation>設定時間</translation>
    </message>
    <message>
        <source>Order Boot Strap Time</source>
        <translation>預約開機時間</translation>
    </message>
    <message>
        <source>Cancel Time</source>
        <translation>取消預約</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Please select robot</source>
        <translation>請選擇機器人</translation>
    </message>
    <message>
        <source>Warn:Shut-down time over 12 hours</source>
        <translation>警告：關機時間超過12小時</translation>
    </message>
    <message>
        <source>Warn:Start-up time over 12 hours</source>
        <translation>警告：開機時間超過12小時</translation>
    </message>
    <message>
        <source>Edit KnockOff</source>
        <translation>編輯下班點</translation>
    </message>
    <message>
        <source>Book Boot</source>
        <translation>預約開機</translation>
    </message>
    <message>
        <source>Set PickingOrifice Switch</source>
        <translation>設定揀貨口開關</translation>
    </message>
    <message>
        <source>RuningParam Set</source>
        <translation>執行參數設定</translation>
    </message>
    <message>
        <source>Edit Camera</source>
        <translation>編輯攝影機</translation>
    </message>
    <message>
        <source>Please make sure that all the cameras are deleted?</source>
        <translation>確定刪除所有攝影機嗎？</translation>
    </message>
    <message>
        <source>Robots Number</source>
        <translation>機器人數量</translation>
    </message>
    <message>
        <source>KnockOff Points Number</source>
        <translation>下班點數量</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>儲存</translation>
    </message>
    <message>
        <source>Clean Up</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>The knock-off points were not saved</source>
        <translation>下班點未儲存</translation>
    </message>
    <message>
        <source>Set Picking Orifice Switch On</source>
        <translation>開啟揀貨口</translation>
    </message>
    <message>
        <source>Set Picking Orifice Switch Off</source>
        <translation>關閉揀貨口</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>開啟</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>The picking orifices open failed</source>
        <translation>揀貨口開啟失敗</translation>
    </message>
    <message>
        <source>The picking orifices closed failed</source>
        <translation>揀貨口關閉失敗</translation>
    </message>
    <message>
        <source>Please select picking orifice</source>
        <translation>請選擇揀貨口</translation>
    </message>
    <message>
        <source>Auto Charging Threshold(%)</source>
        <translation>自動充電門檻(%)</translation>
    </message>
    <message>
        <source>Go Resting Threshold(%)</source>
        <translation>回休息區門檻(%)</translation>
    </message>
    <message>
        <source>Electric Quantity Threshold(%)</source>
        <translation>電量門檻(%)</translation>
    </message>
    <message>
        <source>Max Speed(mm/s)</source>
        <translation>最大速度(mm/s)</translation>
    </message>
    <message>
        <source>If Auto Shut Down</source>
        <translation>是否自動關機</translation>
    </message>
    <message>
        <source>Auto Shut Down Time(h)</source>
        <translation>自動關機時間(h)</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>Boot Strap Time</source>
        <translation>開機時間</translation>
    </message>
    <message>
        <source>Auto Shut Down Threshold(%)</source>
        <translation>自動關機門檻(%)</translation>
    </message>
    <message>
        <source>Abnormal Shut Down Time(s)</source>
        <translation>異常關機時間(s)</translation>
    </message>
    <message>
        <source>Weight Threshold(g)</source>
        <translation>重量門檻(g)</translation>
    </message>
    <message>
        <source>Parcels OverTime(ms)</source>
        <translation>包裹逾時(ms)</translation>
    </message>
    <message>
        <source>Arm OverTime(ms)</source>
        <translation>機械手臂逾時(ms)</translation>
    </message>
    <message>
        <source>Auto Charging Threshold cannot be null</source>
        <translation>自動充電門檻不可為空</translation>
    </message>
    <message>
        <source>Go Resting Threshold cannot be null</source>
        <translation>回休息區門檻不可為空</translation>
    </message>
    <message>
        <source>Electric Quantity Threshold cannot be null</source>
        <translation>電量門檻不可為空</translation>
    </message>
    <message>
        <source>Max speed cannot be null</source>
        <translation>最大速度不可為空</translation>
    </message>
    <message>
        <source>Max speed input error:[100,5000]</source>
        <translation>最大速度輸入錯誤：[100,5000]</translation>
    </message>
    <message>
        <source>Auto shutdown time cannot be null</source>
        <translation>自動關機時間不可為空</translation>
    </message>
    <message>
        <source>Auto shutdown end-time can not later than start-time</source>
        <translation>自動關機結束時間不可晚於開始時間</translation>
    </message>
    <message>
        <source>Auto shutdown threshold cannot be null</source>
        <translation>自動關機門檻不可為空</translation>
    </message>
    <message>
        <source>Abnormal shutdown time cannot be null</source>
        <translation>異常關機時間不可為空</translation>
    </message>
    <message>
        <source>Abnormal shutdown time input error:[10,15000]</source>
        <translation>異常關機時間輸入錯誤：[10,15000]</translation>
    </message>
    <message>
        <source>Weight threshold cannot be null</source>
        <translation>重量門檻不可為空</translation>
    </message>
    <message>
        <source>Weight threshold input error:[10,300]</source>
        <translation>重量門檻輸入錯誤：[10,300]</translation>
    </message>
    <message>
        <source>Parcels overtime cannot be null</source>
        <translation>包裹逾時不可為空</translation>
    </message>
    <message>
        <source>Parcels overtime input cannot be less than 500</source>
        <translation>包裹逾時不可小於500</translation>
    </message>
    <message>
        <source>Arm overtime cannot be null</source>
        <translation>機械手臂逾時不可為空</translation>
    </message>
    <message>
        <source>Arm overtime input cannot be less than 500</source>
        <translation>機械手臂逾時不可小於500</translation>
    </message>
</context>
<context>
    <name>Qarvel::CDashboardWidget</name>
    <message>
        <source>Task Count</source>
        <translation>任務統計</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>平台</translation>
    </message>
    <message>
        <source>ExecuteTask</source>
        <translation>執行任務</translation>
    </message>
    <message>
        <source>Wait Execute</source>
        <translation>待執行</translation>
    </message>
    <message>
        <source>Wait Issue</source>
        <translation>等待下發</translation>
    </message>
    <message>
        <source>Wait Resend</source>
        <translation>待重發</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>設備</translation>
    </message>
    <message>
        <source>Executing</source>
        <translation>執行中</translation>
    </message>
    <message>
        <source>Charging</source>
        <translation>充電中</translation>
    </message>
    <message>
        <source>DevWait</source>
        <translation>設備等待</translation>
    </message>
    <message>
        <source>Warehouse Property</source>
        <translation>倉庫屬性</translation>
    </message>
    <message>
        <source>Average Energy</source>
        <translation>平均電量</translation>
    </message>
    <message>
        <source>Total Bin</source>
        <translation>總儲位</translation>
    </message>
    <message>
        <source>Usable Bin</source>
        <translation>可用儲位</translation>
    </message>
    <message>
        <source>Hole Number</source>
        <translation>格口數</translation>
    </message>
    <message>
        <source>Usable Hole Number</source>
        <translation>可用格口數</translation>
    </message>
    <message>
        <source>Total Parking Number</source>
        <translation>總停車位</translation>
    </message>
    <message>
        <source>Usable Parking Number</source>
        <translation>可用停車位</translation>
    </message>
    <message>
        <source>Order Count</source>
        <translation>訂單統計</translation>
    </message>
    <message>
        <source>Task Num</source>
        <translation>任務數</translation>
    </message>
    <message>
        <source>Order Total</source>
        <translation>訂單總數</translation>
    </message>
    <message>
        <source>Abnormity Order</source>
        <translation>異常訂單</translation>
    </message>
    <message>
        <source>Device Count</source>
        <translation>設備統計</translation>
    </message>
    <message>
        <source>Robots Number</source>
        <translation>機器人數量</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>線上</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>離線</translation>
    </message>
    <message>
        <source>Abnormal</source>
        <translation>異常</translation>
    </message>
    <message>
        <source>Exclude</source>
        <translation>剔除</translation>
    </message>
    <message>
        <source>Maintain</source>
        <translation>維護</translation>
    </message>
</context>
<context>
    <name>Qarvel::CDeviceDetailsWidget</name>
    <message>
        <source>Device Details</source>
        <translation>設備詳情</translation>
    </message>
    <message>
        <source>Exclude</source>
        <translation>剔除</translation>
    </message>
    <message>
        <source>Flip</source>
        <translation>翻轉</translation>
    </message>
    <message>
        <source>Raise</source>
        <translation>頂升</translation>
    </message>
    <message>
        <source>Goods Zero</source>
        <translation>貨物歸零</translation>
    </message>
    <message>
        <source>Lower</source>
        <translation>下降</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暫停</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>繼續</translation>
    </message>
    <message>
        <source>Go Charger</source>
        <translation>前往充電</translation>
    </message>
    <message>
        <source>Create Reorder</source>
        <translation>建立維修單</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>移動</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
    <message>
        <source>Device IP</source>
        <translation>設備IP</translation>
    </message>
    <message>
        <source>Run Status</source>
        <translation>運行狀態</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>設備名稱</translation>
    </message>
    <message>
        <source>Extra Status</source>
        <translation>附加狀態</translation>
    </message>
    <message>
        <source>Current Position</source>
        <translation>目前位置</translation>
    </message>
    <message>
        <source>Target Position</source>
        <translation>目標位置</translation>
    </message>
    <message>
        <source>Device Direction</source>
        <translation>設備方向</translation>
    </message>
    <message>
        <source>Waybill No</source>
        <translation>運單號</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>已啟用</translation>
    </message>
    <message>
        <source>Task No</source>
        <translation>任務編號</translation>
    </message>
    <message>
        <source>Battery Temperature</source>
        <translation>電池溫度</translation>
    </message>
    <message>
        <source>Waybill Time</source>
        <translation>運單時間</translation>
    </message>
    <message>
        <source>Raise CargoPort Name</source>
        <translation>取貨口名稱</translation>
    </message>
    <message>
        <source>Raise CargoPort No</source>
        <translation>取貨口編號</translation>
    </message>
    <message>
        <source>Lower CargoPort Name</source>
        <translation>放貨口名稱</translation>
    </message>
    <message>
        <source>Lower CargoPort No</source>
        <translation>放貨口編號</translation>
    </message>
    <message>
        <source>Rack Direction</source>
        <translation>貨架方向</translation>
    </message>
    <message>
        <source>Rack No</source>
        <translation>貨架編號</translation>
    </message>
    <message>
        <source>Lift Height</source>
        <translation>頂升高度</translation>
    </message>
    <message>
        <source>Pod Infomation</source>
        <translation>貨架資訊</translation>
    </message>
    <message>
        <source>Energy Status</source>
        <translation>電量狀態</translation>
    </message>
    <message>
        <source>du</source>
        <translation>度</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>wendu</source>
        <translation>℃</translation>
    </message>
    <message>
        <source>waybill task</source>
        <translation>運單任務</translation>
    </message>
    <message>
        <source>:</source>
        <translation>：</translation>
    </message>
    <message>
        <source>;</source>
        <translation>；</translation>
    </message>
    <message>
        <source>Task priority setup faild</source>
        <translation>任務優先順序設定失敗</translation>
    </message>
    <message>
        <source>Cancel Exclude</source>
        <translation>取消剔除</translation>
    </message>
    <message>
        <source>ReMove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Cancel Charger</source>
        <translation>取消充電</translation>
    </message>
    <message>
        <source>Cancel Task</source>
        <translation>取消任務</translation>
    </message>
    <message>
        <source>The robot is not create maintain</source>
        <translation>該機器人未建立維修單</translation>
    </message>
    <message>
        <source>Please exclude the equipment first</source>
        <translation>請先剔除設備</translation>
    </message>
    <message>
        <source>target point is invalid!</source>
        <translation>目標點無效！</translation>
    </message>
</context>
<context>
    <name>Qarvel::CDeviceExcludeWidget</name>
    <message>
        <source>Commit</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>Exclude Device</source>
        <translation>剔除設備</translation>
    </message>
    <message>
        <source>Create Reorder</source>
        <translation>建立維修單</translation>
    </message>
    <message>
        <source>Cancel Exclude</source>
        <translation>取消剔除</translation>
    </message>
    <message>
        <source>Device No</source>
        <translation>設備編號</translation>
    </message>
    <message>
        <source>Exclude Description</source>
        <translation>剔除說明</translation>
    </message>
    <message>
        <source>operater</source>
        <translation>操作員</translation>
    </message>
    <message>
        <source>Breakdown Description</source>
        <translation>故障描述</translation>
    </message>
    <message>
        <source>Create Person</source>
        <translation>建立者</translation>
    </message>
    <message>
        <source>Cancel Exclude Description</source>
        <translation>取消剔除說明</translation>
    </message>
    <message>
        <source>Please Input Exclude Description.</source>
        <translation>請輸入剔除說明。</translation>
    </message>
    <message>
        <source>Please Input Breakdown Description.</source>
        <translation>請輸入故障描述。</translation>
    </message>
    <message>
        <source>Please Input Cancle Exclude Description.</source>
        <translation>請輸入取消剔除說明。</translation>
    </message>
    <message>
        <source>The input size can not greater than 64.</source>
        <translation>輸入長度不可超過64。</translation>
    </message>
    <message>
        <source>Cann&apos;t input special characters.</source>
        <translation>不可輸入特殊字元。</translation>
    </message>
    <message>
        <source>No right to control robots.</source>
        <translation>無權控制機器人。</translation>
    </message>
    <message>
        <source>Exclude Robot Fail</source>
        <translation>剔除機器人失敗</translation>
    </message>
    <message>
        <source>Cancel Exclude Robot Fail</source>
        <translation>取消剔除機器人失敗</translation>
    </message>
    <message>
        <source>Exclude Robot success</source>
        <translation>剔除機器人成功</translation>
    </message>
    <message>
        <source>Cancel Exclude Robot success</source>
        <translation>取消剔除機器人成功</translation>
    </message>
    <message>
        <source>Create Reorder Device fail.</source>
        <translation>建立設備維修單失敗。</translation>
    </message>
    <message>
        <source>Create Reorder Device success</source>
        <translation>建立設備維修單成功</translation>
    </message>
</context>
<context>
    <name>Qarvel::CDeviceExportWidget</name>
    <message>
        <source>List Export</source>
        <translation>清單匯出</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>狀態</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>匯出</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>線上</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>離線</translation>
    </message>
    <message>
        <source>Abnormal</source>
        <translation>異常</translation>
    </message>
    <message>
        <source>Exclude</source>
        <translation>剔除</translation>
    </message>
    <message>
        <source>Maintain</source>
        <translation>維護</translation>
    </message>
    <message>
        <source>Device No</source>
        <translation>設備編號</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Device Version</source>
        <translation>設備版本</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
    <message>
        <source>Device List</source>
        <translation>設備清單</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>儲存檔案</translation>
    </message>
    <message>
        <source>Export Succ</source>
        <translation>匯出成功</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>匯出失敗</translation>
    </message>
</context>
<context>
    <name>Qarvel::CDeviceInfoWidget</name>
    <message>
        <source>Energy</source>
        <translation>電量</translation>
    </message>
    <message>
        <source>Device IP</source>
        <translation>設備IP</translation>
    </message>
    <message>
        <source>Device Task</source>
        <translation>設備任務</translation>
    </message>
    <message>
        <source>Run Status</source>
        <translation>運行狀態</translation>
    </message>
    <message>
        <source>Waybill Time</source>
        <translation>運單時間</translation>
    </message>
    <message>
        <source>Extra Status</source>
        <translation>附加狀態</translation>
    </message>
    <message>
        <source>Raise CargoPort Name</source>
        <translation>取貨口名稱</translation>
    </message>
    <message>
        <source>Lower CargoPort Name</source>
        <translation>放貨口名稱</translation>
    </message>
    <message>
        <source>Start Position</source>
        <translation>起始位置</translation>
    </message>
    <message>
        <source>Target Position</source>
        <translation>目標位置</translation>
    </message>
    <message>
        <source>Raise CargoPort No</source>
        <translation>取貨口編號</translation>
    </message>
    <message>
        <source>Lower CargoPort No</source>
        <translation>放貨口編號</translation>
    </message>
    <message>
        <source>Waybill No</source>
        <translation>運單號</translation>
    </message>
    <message>
        <source>Task No</source>
        <translation>任務編號</translation>
    </message>
    <message>
        <source>plat task</source>
        <translation>平台任務</translation>
    </message>
    <message>
        <source>Rack No</source>
        <translation>貨架編號</translation>
    </message>
    <message>
        <source>Rack Weight</source>
        <translation>貨架重量</translation>
    </message>
    <message>
        <source>Cancel Charger</source>
        <translation>取消充電</translation>
    </message>
    <message>
        <source>Cancel Task</source>
        <translation>取消任務</translation>
    </message>
    <message>
        <source>Associated LowerCargoPort</source>
        <translation>關聯放貨口</translation>
    </message>
    <message>
        <source>Associated RaiseCargoPort</source>
        <translation>關聯取貨口</translation>
    </message>
    <message>
        <source>Associated ChargingPile</source>
        <translation>關聯充電樁</translation>
    </message>
    <message>
        <source>Associated Workbench</source>
        <translation>關聯工作台</translation>
    </message>
    <message>
        <source>T</source>
        <translation>T</translation>
    </message>
    <message>
        <source>Associated KeyPoint</source>
        <translation>關聯關鍵點</translation>
    </message>
    <message>
        <source>K</source>
        <translation>K</translation>
    </message>
</context>
<context>
    <name>Qarvel::CDeviceListWidget</name>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
    <message>
        <source>Device List</source>
        <translation>設備清單</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>線上</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>離線</translation>
    </message>
    <message>
        <source>Abnormal</source>
        <translation>異常</translation>
    </message>
    <message>
        <source>Exclude</source>
        <translation>剔除</translation>
    </message>
    <message>
        <source>Maintain</source>
        <translation>維護</translation>
    </message>
    <message>
        <source>Device No</source>
        <translation>設備編號</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>狀態</translation>
    </message>
    <message>
        <source>Device Task</source>
        <translation>設備任務</translation>
    </message>
    <message>
        <source>Run Status</source>
        <translation>運行狀態</translation>
    </message>
    <message>
        <source>Energy</source>
        <translation>電量</translation>
    </message>
    <message>
        <source>Exclude Person</source>
        <translation>剔除者</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>描述</translation>
    </message>
    <message>
        <source>Create Person</source>
        <translation>建立者</translation>
    </message>
    <message>
        <source>Maintain List</source>
        <translation>維修單</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>儲存檔案</translation>
    </message>
    <message>
        <source>Export Succ!</source>
        <translation>匯出成功！</translation>
    </message>
    <message>
        <source>Export failed!</source>
        <translation>匯出失敗！</translation>
    </message>
</context>
<context>
    <name>Qarvel::CDeviceUnfoldWidget</name>
    <message>
        <source>More Details</source>
        <translation>更多詳情</translation>
    </message>
    <message>
        <source>Current Position</source>
        <translation>目前位置</translation>
    </message>
    <message>
        <source>Cancel Exclude</source>
        <translation>取消剔除</translation>
    </message>
    <message>
        <source>ReMove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Exclude</source>
        <translation>剔除</translation>
    </message>
    <message>
        <source>Cancel Charger</source>
        <translation>取消充電</translation>
    </message>
    <message>
        <source>Cancel Task</source>
        <translation>取消任務</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
    <message>
        <source>du</source>
        <translation>度</translation>
    </message>
</context>
<context>
    <name>Qarvel::CExcelHelper</name>
    <message>
        <source>The file may not survive a power cut: %1</source>
        <translation>檔案已儲存，但斷電後可能遺失：%1</translation>
    </message>
</context>
<context>
    <name>Qarvel::CExportHeaderView</name>
    <message>
        <source>Export</source>
        <translation>匯出</translation>
    </message>
</context>
<context>
    <name>Qarvel::CKeyPointListWidget</name>
    <message>
        <source>Key Point</source>
        <translation>關鍵點</translation>
    </message>
    <message>
        <source>Device No</source>
        <translation>設備編號</translation>
    </message>
    <message>
        <source>Device Task</source>
        <translation>設備任務</translation>
    </message>
    <message>
        <source>Run Status</source>
        <translation>運行狀態</translation>
    </message>
    <message>
        <source>K</source>
        <translation>K</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
</context>
<context>
    <name>Qarvel::CLabelCopyWidget</name>
    <message>
        <source>Copy</source>
        <translation>複製</translation>
    </message>
</context>
<context>
    <name>Qarvel::CLockWindow</name>
    <message>
        <source>UnLock</source>
        <translation>解鎖</translation>
    </message>
    <message>
        <source>Password is error!</source>
        <translation>密碼錯誤！</translation>
    </message>
</context>
<context>
    <name>Qarvel::CLoginSplaseWidget</name>
    <message>
        <source>Qarvel client init...</source>
        <translation>Qarvel 用戶端初始化...</translation>
    </message>
    <message>
        <source>Qarvel Client</source>
        <translation>Qarvel 用戶端</translation>
    </message>
</context>
<context>
    <name>Qarvel::CMainWindow</name>
    <message>
        <source>User Manual of Qarvel Client.doc</source>
        <translation>User Manual of Qarvel Client.doc</translation>
    </message>
    <message>
        <source>Cannot find the user manual</source>
        <translation>找不到使用手冊</translation>
    </message>
    <message>
        <source>Open failed</source>
        <translation>開啟失敗</translation>
    </message>
    <message>
        <source>Stop Record Video success</source>
        <translation>停止錄影成功</translation>
    </message>
    <message>
        <source>Are you sure close the client?</source>
        <translation>確定關閉用戶端嗎？</translation>
    </message>
</context>
<context>
    <name>Qarvel::CMaintainControl</name>
    <message>
        <source>Network Request failed</source>
        <translation>網路請求失敗</translation>
    </message>
</context>
<context>
    <name>Qarvel::CMapEditModeWidget</name>
    <message>
        <source>Text</source>
        <translation>文字</translation>
    </message>
    <message>
        <source>Polygon</source>
        <translation>多邊形</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>刪除</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>編輯</translation>
    </message>
    <message>
        <source>Pan</source>
        <translation>平移</translation>
    </message>
    <message>
        <source>ReciseAttr</source>
        <translation>修改屬性</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>新增</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>儲存</translation>
    </message>
    <message>
        <source>The Mode Must be Roam</source>
        <translation>必須處於漫遊模式</translation>
    </message>
    <message>
        <source>No object is selected</source>
        <translation>未選取物件</translation>
    </message>
    <message>
        <source>No right to control robots.</source>
        <translation>無權控制機器人。</translation>
    </message>
    <message>
        <source>please select map point first</source>
        <translation>請先選擇地圖點</translation>
    </message>
    <message>
        <source>select map point more</source>
        <translation>選擇的地圖點過多</translation>
    </message>
    <message>
        <source>make sure Set Road Block?</source>
        <translation>確定設定路障嗎？</translation>
    </message>
    <message>
        <source>Info is Empty</source>
        <translation>資訊為空</translation>
    </message>
    <message>
        <source>Save Failed</source>
        <translation>儲存失敗</translation>
    </message>
    <message>
        <source>The map background was not saved</source>
        <translation>地圖背景未儲存</translation>
    </message>
    <message>
        <source>Only save local</source>
        <translation>僅儲存到本機</translation>
    </message>
    <message>
        <source>make sure Cancel Road Block?</source>
        <translation>確定取消路障嗎？</translation>
    </message>
</context>
<context>
    <name>Qarvel::CMapGlobalInfoWidget</name>
    <message>
        <source>Show DeviceInfo</source>
        <translation>顯示設備資訊</translation>
    </message>
    <message>
        <source>Show TaskInfo</source>
        <translation>顯示任務資訊</translation>
    </message>
    <message>
        <source>Show Key Point Name</source>
        <translation>顯示關鍵點名稱</translation>
    </message>
</context>
<context>
    <name>Qarvel::CMapOptionWidget</name>
    <message>
        <source>Show Camera</source>
        <translation>顯示攝影機</translation>
    </message>
    <message>
        <source>Show MapGrid</source>
        <translation>顯示地圖網格</translation>
    </message>
    <message>
        <source>Show MapPath</source>
        <translation>顯示地圖路徑</translation>
    </message>
    <message>
        <source>Enable Simpleness</source>
        <translation>啟用簡潔模式</translation>
    </message>
    <message>
        <source>Map Global Info</source>
        <translation>地圖全域資訊</translation>
    </message>
    <message>
        <source>Edit MapRoad</source>
        <translation>編輯地圖道路</translation>
    </message>
    <message>
        <source>Map Record</source>
        <translation>地圖錄製</translation>
    </message>
    <message>
        <source>The save path Of the record file is not setted, Please set up the path first.</source>
        <translation>未設定錄製檔案的儲存路徑，請先設定路徑。</translation>
    </message>
</context>
<context>
    <name>Qarvel::CMapSearchWidget</name>
    <message>
        <source>Device</source>
        <translation>設備</translation>
    </message>
    <message>
        <source>Rack</source>
        <translation>貨架</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>Coordinate</source>
        <translation>座標</translation>
    </message>
</context>
<context>
    <name>Qarvel::CMapTitleWidget</name>
    <message>
        <source>Device</source>
        <translation>設備</translation>
    </message>
    <message>
        <source>Rack</source>
        <translation>貨架</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>Please Input Device Id</source>
        <translation>請輸入設備編號</translation>
    </message>
    <message>
        <source>Please Input Pod Id</source>
        <translation>請輸入貨架編號</translation>
    </message>
    <message>
        <source>Please Input Key Point Id</source>
        <translation>請輸入關鍵點編號</translation>
    </message>
    <message>
        <source>Coordinate</source>
        <translation>座標</translation>
    </message>
    <message>
        <source>Device id belong to [</source>
        <translation>設備屬於[</translation>
    </message>
    <message>
        <source>ake sure change map?</source>
        <translation>確定切換地圖嗎？</translation>
    </message>
    <message>
        <source>pod is not exsist.</source>
        <translation>貨架不存在。</translation>
    </message>
    <message>
        <source>Pod belong to [</source>
        <translation>貨架屬於[</translation>
    </message>
    <message>
        <source>input is empty.</source>
        <translation>輸入為空。</translation>
    </message>
    <message>
        <source>device is not exsist.</source>
        <translation>設備不存在。</translation>
    </message>
    <message>
        <source>pod is not bin or not exsist.</source>
        <translation>貨架不在儲位或不存在。</translation>
    </message>
    <message>
        <source>Query Condition is not exsist.</source>
        <translation>查詢條件不存在。</translation>
    </message>
    <message>
        <source>Coordinateis not exsist.</source>
        <translation>座標不存在。</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜尋</translation>
    </message>
    <message>
        <source>Option</source>
        <translation>選項</translation>
    </message>
    <message>
        <source>current alarm belong to [</source>
        <translation>目前警報屬於[</translation>
    </message>
    <message>
        <source>Stopping the video first when changing the map?</source>
        <translation>切換地圖前先停止錄影嗎？</translation>
    </message>
    <message>
        <source>Map Loading...</source>
        <translation>地圖載入中...</translation>
    </message>
    <message>
        <source>Device Task</source>
        <translation>設備任務</translation>
    </message>
    <message>
        <source>:</source>
        <translation>：</translation>
    </message>
    <message>
        <source>plat task</source>
        <translation>平台任務</translation>
    </message>
    <message>
        <source>Device No</source>
        <translation>設備編號</translation>
    </message>
</context>
<context>
    <name>Qarvel::CMenuWidget</name>
    <message>
        <source>Help</source>
        <translation>說明</translation>
    </message>
    <message>
        <source>About</source>
        <translation>關於</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>System Lock</source>
        <translation>系統鎖定</translation>
    </message>
    <message>
        <source>Maintenance Management</source>
        <translation>維護管理</translation>
    </message>
    <message>
        <source>Record Playback</source>
        <translation>錄製回放</translation>
    </message>
    <message>
        <source>User Manual of Qarvel Client.doc</source>
        <translation>User Manual of Qarvel Client.doc</translation>
    </message>
    <message>
        <source>Cannot find the user manual.</source>
        <translation>找不到使用手冊。</translation>
    </message>
    <message>
        <source>Open failed!</source>
        <translation>開啟失敗！</translation>
    </message>
    <message>
        <source>Cannot find Tovrel.</source>
        <translation>找不到 Tovrel。</translation>
    </message>
</context>
<context>
    <name>Qarvel::CMonitorWidget</name>
    <message>
        <source>Device</source>
        <translation>設備</translation>
    </message>
    <message>
        <source>Task</source>
        <translation>任務</translation>
    </message>
    <message>
        <source>Charging Pile</source>
        <translation>充電樁</translation>
    </message>
    <message>
        <source>Workbench</source>
        <translation>工作台</translation>
    </message>
    <message>
        <source>Key Point</source>
        <translation>關鍵點</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>匯出</translation>
    </message>
    <message>
        <source>List Switch</source>
        <translation>清單切換</translation>
    </message>
</context>
<context>
    <name>Qarvel::CNetworkAccessManager</name>
    <message>
        <source>The file was not saved: %1</source>
        <translation>檔案未儲存：%1</translation>
    </message>
    <message>
        <source>Server does not find file</source>
        <translation>伺服器上找不到檔案</translation>
    </message>
    <message>
        <source>Server does not support uploading</source>
        <translation>伺服器不支援上傳</translation>
    </message>
</context>
<context>
    <name>Qarvel::CParamSetup</name>
    <message>
        <source>Please select path</source>
        <translation>請選擇路徑</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Simplified Chinese</source>
        <translation>簡體中文</translation>
    </message>
    <message>
        <source>Traditional Chinese</source>
        <translation>繁體中文</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Login Setup</source>
        <translation>登入設定</translation>
    </message>
    <message>
        <source>Auto Login</source>
        <translation>自動登入</translation>
    </message>
    <message>
        <source>Plat ZOR2.0</source>
        <translation>ZOR2.0 平台</translation>
    </message>
    <message>
        <source>Screen Auto Lock</source>
        <translation>自動鎖定螢幕</translation>
    </message>
    <message>
        <source>Wait Time</source>
        <translation>等待時間</translation>
    </message>
    <message>
        <source>min</source>
        <translation>分鐘</translation>
    </message>
    <message>
        <source>Alarm Tip</source>
        <translation>警報提示</translation>
    </message>
    <message>
        <source>Tip Serious Alarm</source>
        <translation>提示嚴重警報</translation>
    </message>
    <message>
        <source>Tip All Alarm</source>
        <translation>提示全部警報</translation>
    </message>
    <message>
        <source>Alarm Sound</source>
        <translation>警報聲音</translation>
    </message>
    <message>
        <source>Open Alarm Broadcast</source>
        <translation>開啟警報播報</translation>
    </message>
    <message>
        <source>Open Alarm Tone</source>
        <translation>開啟警報提示音</translation>
    </message>
    <message>
        <source>Vedio Save Path</source>
        <translation>錄影儲存路徑</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>瀏覽</translation>
    </message>
    <message>
        <source>Language Setup</source>
        <translation>語言設定</translation>
    </message>
    <message>
        <source>The vedio path can not be null</source>
        <translation>錄影路徑不可為空</translation>
    </message>
    <message>
        <source>The vedio path is error.</source>
        <translation>錄影路徑錯誤。</translation>
    </message>
    <message>
        <source>The vedio path can not larger than 256.</source>
        <translation>錄影路徑長度不可超過256。</translation>
    </message>
    <message>
        <source>The Drivers of vedio path is not Exist.</source>
        <translation>錄影路徑所在的磁碟不存在。</translation>
    </message>
    <message>
        <source>The login history was not saved</source>
        <translation>登入記錄未儲存</translation>
    </message>
    <message>
        <source>The settings were not saved</source>
        <translation>設定未儲存</translation>
    </message>
    <message>
        <source>Changing the language setting, requires reboot?</source>
        <translation>變更語言設定需要重新啟動，是否重新啟動？</translation>
    </message>
    <message>
        <source>Reboot Now</source>
        <translation>立即重新啟動</translation>
    </message>
</context>
<context>
    <name>Qarvel::CPlayVideoThread</name>
    <message>
        <source>Log in device(%1) error,error code(%2)</source>
        <translation>登入設備(%1)發生錯誤，錯誤碼(%2)</translation>
    </message>
    <message>
        <source>Play vedio failed, error code(%1)</source>
        <translation>播放視訊失敗，錯誤碼(%1)</translation>
    </message>
</context>
<context>
    <name>Qarvel::CRabbitMQ</name>
    <message>
        <source>No connection has been made yet</source>
        <translation>還未建立連接</translation>
    </message>
    <message>
        <source>Cannot get a message
</source>
        <translation>無法取得訊息
</translation>
    </message>
    <message>
        <source>Cannot get a connection</source>
        <translation>無法取得連接</translation>
    </message>
    <message>
        <source>Cannot get a socket</source>
        <translation>無法取得通訊端</translation>
    </message>
    <message>
        <source>Cannot connect to the target host</source>
        <translation>無法連接目標主機</translation>
    </message>
</context>
<context>
    <name>Qarvel::CSearchResultCard</name>
    <message>
        <source>Cancel Task</source>
        <translation>取消任務</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
</context>
<context>
    <name>Qarvel::CSearchResultWidget</name>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>Task Detail</source>
        <translation>任務詳情</translation>
    </message>
    <message>
        <source>Coordinate</source>
        <translation>座標</translation>
    </message>
    <message>
        <source>Device No</source>
        <translation>設備編號</translation>
    </message>
    <message>
        <source>Rack No</source>
        <translation>貨架編號</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>編號</translation>
    </message>
    <message>
        <source>Lower CargoPort No</source>
        <translation>放貨口編號</translation>
    </message>
    <message>
        <source>Raise CargoPort No</source>
        <translation>取貨口編號</translation>
    </message>
</context>
<context>
    <name>Qarvel::CTabWidget</name>
    <message>
        <source>Monitor</source>
        <translation>監控</translation>
    </message>
    <message>
        <source>Control</source>
        <translation>控制</translation>
    </message>
    <message>
        <source>Dashborad</source>
        <translation>儀表板</translation>
    </message>
    <message>
        <source>Unfold</source>
        <translation>展開</translation>
    </message>
    <message>
        <source>Shrink</source>
        <translation>收合</translation>
    </message>
</context>
<context>
    <name>Qarvel::CTaskInfoWidget</name>
    <message>
        <source>Task Type</source>
        <translation>任務類型</translation>
    </message>
    <message>
        <source>Run Status</source>
        <translation>運行狀態</translation>
    </message>
    <message>
        <source>Rack No</source>
        <translation>貨架編號</translation>
    </message>
    <message>
        <source>Rack Weight</source>
        <translation>貨架重量</translation>
    </message>
    <message>
        <source>Start Position</source>
        <translation>起始位置</translation>
    </message>
    <message>
        <source>Target Position</source>
        <translation>目標位置</translation>
    </message>
    <message>
        <source>Device No</source>
        <translation>設備編號</translation>
    </message>
    <message>
        <source>Task No</source>
        <translation>任務編號</translation>
    </message>
    <message>
        <source>ReSend</source>
        <translation>重發</translation>
    </message>
    <message>
        <source>Cancel Task</source>
        <translation>取消任務</translation>
    </message>
</context>
<context>
    <name>Qarvel::CTaskListWidget</name>
    <message>
        <source>Task List</source>
        <translation>任務清單</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Executing</source>
        <translation>執行中</translation>
    </message>
    <message>
        <source>Wait Execute</source>
        <translation>待執行</translation>
    </message>
    <message>
        <source>Wait Issue</source>
        <translation>等待下發</translation>
    </message>
    <message>
        <source>Wait Resend</source>
        <translation>待重發</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>序號</translation>
    </message>
    <message>
        <source>Box No</source>
        <translation>料箱編號</translation>
    </message>
    <message>
        <source>Rack No</source>
        <translation>貨架編號</translation>
    </message>
    <message>
        <source>Device No</source>
        <translation>設備編號</translation>
    </message>
    <message>
        <source>Task Type</source>
        <translation>任務類型</translation>
    </message>
    <message>
        <source>Task Status</source>
        <translation>任務狀態</translation>
    </message>
    <message>
        <source>Task No</source>
        <translation>任務編號</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>ReSend</source>
        <translation>重發</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
</context>
<context>
    <name>Qarvel::CTaskResendWidget</name>
    <message>
        <source>ReSend Task</source>
        <translation>重發任務</translation>
    </message>
    <message>
        <source>ReSend</source>
        <translation>重發</translation>
    </message>
    <message>
        <source>Start Position</source>
        <translation>起始位置</translation>
    </message>
    <message>
        <source>Rack No</source>
        <translation>貨架編號</translation>
    </message>
    <message>
        <source>Target Position</source>
        <translation>目標位置</translation>
    </message>
    <message>
        <source>Task Type</source>
        <translation>任務類型</translation>
    </message>
    <message>
        <source>Task Status</source>
        <translation>任務狀態</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
    <message>
        <source>du</source>
        <translation>度</translation>
    </message>
    <message>
        <source>start point is invalid!</source>
        <translation>起點無效！</translation>
    </message>
    <message>
        <source>make sure reexecuting task?</source>
        <translation>確定重新執行任務嗎？</translation>
    </message>
</context>
<context>
    <name>Qarvel::CTaskUnfoldWidget</name>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>中</translation>
    </message>
    <message>
        <source>low</source>
        <translation>低</translation>
    </message>
    <message>
        <source>SetUp to</source>
        <translation>設定為</translation>
    </message>
    <message>
        <source>:</source>
        <translation>：</translation>
    </message>
    <message>
        <source>Start Position</source>
        <translation>起始位置</translation>
    </message>
    <message>
        <source>Target Position</source>
        <translation>目標位置</translation>
    </message>
    <message>
        <source>Rack Weight</source>
        <translation>貨架重量</translation>
    </message>
    <message>
        <source>Task No</source>
        <translation>任務編號</translation>
    </message>
    <message>
        <source>Waybill No</source>
        <translation>運單號</translation>
    </message>
    <message>
        <source>Cancel Task</source>
        <translation>取消任務</translation>
    </message>
    <message>
        <source>Device Details</source>
        <translation>設備詳情</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>優先順序</translation>
    </message>
    <message>
        <source>ReSend</source>
        <translation>重發</translation>
    </message>
    <message>
        <source>End Task</source>
        <translation>結束任務</translation>
    </message>
    <message>
        <source>Immediately Issued</source>
        <translation>立即下發</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
</context>
<context>
    <name>Qarvel::CUpdateWindow</name>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Update File</source>
        <translation>更新檔案</translation>
    </message>
    <message>
        <source>Updating,please wait....</source>
        <translation>正在更新，請稍候....</translation>
    </message>
    <message>
        <source>the former update is not finished: %1</source>
        <translation>上次更新尚未完成：%1</translation>
    </message>
    <message>
        <source>download failed, please check Network</source>
        <translation>下載失敗，請檢查網路</translation>
    </message>
    <message>
        <source>update hand-over failed, please check the disk</source>
        <translation>更新移交失敗，請檢查磁碟</translation>
    </message>
    <message>
        <source>updater start failed, please check the installation</source>
        <translation>更新程式啟動失敗，請檢查安裝</translation>
    </message>
</context>
<context>
    <name>Qarvel::CVideoRecordWidget</name>
    <message>
        <source>Stop Record</source>
        <translation>停止錄影</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>天</translation>
    </message>
    <message>
        <source>Hour</source>
        <translation>小時</translation>
    </message>
    <message>
        <source>Minute</source>
        <translation>分</translation>
    </message>
    <message>
        <source>Second</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Stop Record Video success.</source>
        <translation>停止錄影成功。</translation>
    </message>
</context>
<context>
    <name>Qarvel::CWindowTitle</name>
    <message>
        <source>Menu</source>
        <translation>選單</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>Restore Down</source>
        <translation>還原</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>最大化</translation>
    </message>
</context>
<context>
    <name>Qarvel::CWorkbenchDetailsWidget</name>
    <message>
        <source>Workbench Details</source>
        <translation>工作台詳情</translation>
    </message>
    <message>
        <source>Device No</source>
        <translation>設備編號</translation>
    </message>
    <message>
        <source>Device Task</source>
        <translation>設備任務</translation>
    </message>
    <message>
        <source>Run Status</source>
        <translation>運行狀態</translation>
    </message>
    <message>
        <source>Start Position</source>
        <translation>起始位置</translation>
    </message>
    <message>
        <source>Target Position</source>
        <translation>目標位置</translation>
    </message>
    <message>
        <source>Task No</source>
        <translation>任務編號</translation>
    </message>
    <message>
        <source>Waybill No</source>
        <translation>運單號</translation>
    </message>
    <message>
        <source>Box No</source>
        <translation>料箱編號</translation>
    </message>
    <message>
        <source>Rack No</source>
        <translation>貨架編號</translation>
    </message>
    <message>
        <source>Task Type</source>
        <translation>任務類型</translation>
    </message>
    <message>
        <source>Task Status</source>
        <translation>任務狀態</translation>
    </message>
    <message>
        <source>Coordinate</source>
        <translation>座標</translation>
    </message>
    <message>
        <source>:</source>
        <translation>：</translation>
    </message>
    <message>
        <source>T</source>
        <translation>T</translation>
    </message>
    <message>
        <source>K</source>
        <translation>K</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
</context>
<context>
    <name>Qarvel::CWorkbenchListWidget</name>
    <message>
        <source>Workbench List</source>
        <translation>工作台清單</translation>
    </message>
    <message>
        <source>Key Point</source>
        <translation>關鍵點</translation>
    </message>
    <message>
        <source>Task No</source>
        <translation>任務編號</translation>
    </message>
    <message>
        <source>Box No</source>
        <translation>料箱編號</translation>
    </message>
    <message>
        <source>Rack No</source>
        <translation>貨架編號</translation>
    </message>
    <message>
        <source>Device No</source>
        <translation>設備編號</translation>
    </message>
    <message>
        <source>Task Type</source>
        <translation>任務類型</translation>
    </message>
    <message>
        <source>Task Status</source>
        <translation>任務狀態</translation>
    </message>
    <message>
        <source>K</source>
        <translation>K</translation>
    </message>
    <message>
        <source>T</source>
        <translation>T</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
</context>
</TS>
